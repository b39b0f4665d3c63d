/*
 * Turns the text fields of a pushed chat message into a record and decides which picture paths
 * that record may hold. The four picture setters differ only in the field they fill and the base
 * they hand to setPicture, which applies one check for them all. from_server_fields goes through
 * those setters in the server form, so the paths in a record it returns are built from a base and
 * a checked number.
 */
#include "game/net/LiaoTian.h"

#include "engine/base/Log.h"
#include "game/net/FromServerMsg.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr size_t kChatFields = 9;
constexpr size_t kMaxPictureDigits = 4;
} // namespace

LiaoTian::LiaoTian(std::string kuang_base, std::string touxiang_base)
    : kuang_base(std::move(kuang_base)), touxiang_base(std::move(touxiang_base))
{
}

bool LiaoTian::is_picture_number(const std::string& text)
{
    // The empty test is needed because all_of is true for an empty text. The lambda takes unsigned
    // char because isdigit is undefined for the negative values a signed char can hold.
    return !text.empty() && text.size() <= kMaxPictureDigits &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool LiaoTian::setPicture(std::string& field, const std::string& base, const std::string& text, int form)
{
    if (form == kFullPath) {
        field = text;
        return true;
    }
    if (form != kServerForm) {
        return false;
    }
    // Checked before the field is touched, so a refusal keeps the former path. With the base
    // "TouXiang/touXiang", "12" gives "TouXiang/touXiang12.png", while "../1" is refused.
    if (!is_picture_number(text)) {
        eng::log("chat picture refused: \"%s\" is not a picture number", text.c_str());
        return false;
    }
    field = base + text + ".png";
    return true;
}

bool LiaoTian::set_sender_touxiang_kuang_path(const std::string& text, int form)
{
    return setPicture(sender_touxiang_kuang_path, kuang_base, text, form);
}

bool LiaoTian::set_sender_touxiang_path(const std::string& text, int form)
{
    return setPicture(sender_touxiang_path, touxiang_base, text, form);
}

bool LiaoTian::set_other_touxiang_kuang_path(const std::string& text, int form)
{
    return setPicture(other_touxiang_kuang_path, kuang_base, text, form);
}

bool LiaoTian::set_other_touxiang_path(const std::string& text, int form)
{
    return setPicture(other_touxiang_path, touxiang_base, text, form);
}

std::optional<LiaoTian> LiaoTian::from_server_fields(const std::vector<std::string>& fields)
{
    // Must come first: the fields up to index 8 are read below without a further test. Extra
    // fields are ignored.
    if (fields.size() < kChatFields) {
        eng::log("chat record dropped: %zu payload fields, %zu needed", fields.size(), kChatFields);
        return std::nullopt;
    }
    LiaoTian record;
    record.set_from_who_id(fields[0]);
    record.set_to_who_id(fields[1]);
    record.set_conten_s(fields[2]);
    bool pictures = record.set_sender_touxiang_path(fields[3], kServerForm) &&
                    record.set_sender_touxiang_kuang_path(fields[4], kServerForm) &&
                    record.set_other_touxiang_path(fields[5], kServerForm) &&
                    record.set_other_touxiang_kuang_path(fields[6], kServerForm);
    if (!pictures) {
        eng::log("chat record dropped: a picture field is not a picture number");
        return std::nullopt;
    }
    record.set_from_who_name(fields[7]);
    record.set_in_server_time(FromServerMsg::to_int(fields[8]));
    return record;
}
