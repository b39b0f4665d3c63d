#pragma once

#include <optional>
#include <string>
#include <vector>

// One chat message. Records are values: copying one copies every field.
class LiaoTian {
public:
    // Picture setters: kServerForm builds base + number + ".png" from a server's
    // picture number, kFullPath stores the text as it is.
    static constexpr int kFullPath = 0;
    static constexpr int kServerForm = 1;

    LiaoTian() = default;
    LiaoTian(std::string kuang_base, std::string touxiang_base);

    // A record from the nine payload fields of a pushed chat message: sender id,
    // addressee id, text, sender picture, sender frame, other picture, other
    // frame, sender name, server time. Fewer fields, or a picture field that is
    // not a picture number, is logged and gives nothing.
    static std::optional<LiaoTian> from_server_fields(const std::vector<std::string>& fields);
    // 1 to 4 decimal digits: the only picture names a server may send, so that a
    // path built from one stays in its folder.
    static bool is_picture_number(const std::string& text);

    [[nodiscard]] const std::string& get_kuang_base() const { return kuang_base; }
    [[nodiscard]] const std::string& get_touxiang_base() const { return touxiang_base; }

    void set_from_who_id(std::string v) { from_who_id = std::move(v); }
    [[nodiscard]] const std::string& get_from_who_id() const { return from_who_id; }
    void set_from_who_name(std::string v) { from_who_name = std::move(v); }
    [[nodiscard]] const std::string& get_from_who_name() const { return from_who_name; }
    void set_to_who_id(std::string v) { to_who_id = std::move(v); }
    [[nodiscard]] const std::string& get_to_who_id() const { return to_who_id; }
    void set_conten_s(std::string v) { conten_s = std::move(v); }
    [[nodiscard]] const std::string& get_conten_s() const { return conten_s; }
    void set_is_send(int v) { is_send = v; }
    [[nodiscard]] int get_is_send() const { return is_send; }
    void set_in_server_time(int v) { in_server_time = v; }
    [[nodiscard]] int get_in_server_time() const { return in_server_time; }
    void set_out_server_time(int v) { out_server_time = v; }
    [[nodiscard]] int get_out_server_time() const { return out_server_time; }

    // Each returns false and stores nothing for an unknown form or, in the
    // server form, for a text that is not a picture number.
    bool set_sender_touxiang_kuang_path(const std::string& text, int form);
    [[nodiscard]] const std::string& get_sender_touxiang_kuang_path() const { return sender_touxiang_kuang_path; }
    bool set_sender_touxiang_path(const std::string& text, int form);
    [[nodiscard]] const std::string& get_sender_touxiang_path() const { return sender_touxiang_path; }
    bool set_other_touxiang_kuang_path(const std::string& text, int form);
    [[nodiscard]] const std::string& get_other_touxiang_kuang_path() const { return other_touxiang_kuang_path; }
    bool set_other_touxiang_path(const std::string& text, int form);
    [[nodiscard]] const std::string& get_other_touxiang_path() const { return other_touxiang_path; }

private:
    bool setPicture(std::string& field, const std::string& base, const std::string& text, int form);

    std::string kuang_base = "TouXiang/touXiangKuang";
    std::string touxiang_base = "TouXiang/touXiang";
    std::string from_who_id;
    std::string from_who_name;
    std::string to_who_id;
    std::string conten_s;
    int is_send = 0;
    int in_server_time = 0;
    int out_server_time = 0;
    std::string sender_touxiang_kuang_path;
    std::string sender_touxiang_path;
    std::string other_touxiang_kuang_path;
    std::string other_touxiang_path;
};
