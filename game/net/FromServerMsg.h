#pragma once

#include <string>
#include <vector>

// A message from the game server: a header of comma-separated integers (type,
// request number, status, ...) before the first "|", then the payload, which
// keeps that "|" and holds the "|"-separated fields f0, f1, ...
class FromServerMsg {
public:
    void set_msg_org(int value) { msg_org = value; }
    [[nodiscard]] int get_msg_org() const { return msg_org; }
    void set_msg_num(int value) { msg_num = value; }
    [[nodiscard]] int get_msg_num() const { return msg_num; }
    void set_msg_org_p1(int value) { msg_org_p1 = value; }
    [[nodiscard]] int get_msg_org_p1() const { return msg_org_p1; }
    void set_msg_org_p2(std::string value) { msg_org_p2 = std::move(value); }
    [[nodiscard]] const std::string& get_msg_org_p2() const { return msg_org_p2; }

    // Fills the message from a server text. A header with fewer than three
    // fields is logged and refused; the message is then left unchanged.
    bool parse(const std::string& text);
    // The payload fields; none when the text had no "|".
    [[nodiscard]] std::vector<std::string> get_fields() const;

    // Splits at a one-character separator: one leading separator is dropped and
    // every separator ends a field, so "1,,2" gives "1", "", "2" and "" gives "".
    static std::vector<std::string> split(const std::string& text, char separator);
    // Every comma-separated field read as an integer ("12ab" is 12, "ok" is 0).
    static std::vector<int> header_values(const std::string& header);
    // The leading decimal integer of a text, 0 when there is none; clamped to int.
    static int to_int(const std::string& text);

private:
    int msg_org = 0;
    int msg_num = 0;
    int msg_org_p1 = 0;
    std::string msg_org_p2;
};
