/*
 * Checks how a chat record is built from the text fields a server sends. from_server_fields needs
 * at least nine fields and passes four of them through the picture setters, which turn a short
 * number into a path under TouXiang or refuse it. A refusal anywhere gives no record and a log
 * line. The fixture collects log lines, so tests can check the reason as well as the result.
 */
#include "game/net/LiaoTian.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class LiaoTianRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        eng::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    // The sink captured this fixture, so it must be taken out before the fixture is destroyed, or
    // the next log line would write into a dead vector.
    void TearDown() override { eng::setLogSink({}); }
    // Matches part of a line, so a test can name the words that matter and leave the rest open.
    bool logged(const std::string& text) const
    {
        for (const auto& line : log) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> log;
};

std::vector<std::string> chatFields()
{
    // By index: 0 sender, 1 receiver, 2 text, 3 and 4 sender picture and frame, 5 and 6 other
    // picture and frame, 7 name, 8 server time. The tests below rely on this order. The comma in
    // the text stays, because the fields arrive already split.
    return {"12", "-1", "hello, all", "3", "1", "0", "2", "Rin", "1700000123"};
}

// The number becomes part of a file path, so digits alone are let through. Leading zeros count
// towards the length: "0042" passes with four, "12345" fails with five. Signs, spaces, dots,
// slashes and percent codes are refused wherever they stand.
TEST_F(LiaoTianRecord, PictureNumberIsOneToFourDigits)
{
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {{"0", true},    {"7", true},      {"0042", true},       {"9999", true},
                          {"", false},    {"12345", false}, {"-1", false},        {"+1", false},
                          {"1.5", false}, {"../x", false},  {"1/../../a", false}, {"/etc/passwd", false},
                          {" 1", false},  {"1 ", false},    {"a1", false},        {"%2e%2e", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LiaoTian::is_picture_number(c.text), c.accepted);
    }
}

TEST_F(LiaoTianRecord, PictureSettersBuildPathsInTheirFolderOrKeepFullPaths)
{
    LiaoTian record;
    // In the server form "3" becomes TouXiang/touXiang3.png, and a frame number "1" becomes
    // TouXiang/touXiangKuang1.png. The full-path form is stored unchanged.
    ASSERT_TRUE(record.set_sender_touxiang_path("3", LiaoTian::kServerForm));
    ASSERT_TRUE(record.set_sender_touxiang_kuang_path("1", LiaoTian::kServerForm));
    ASSERT_TRUE(record.set_other_touxiang_path("TouXiang/touXiang9.png", LiaoTian::kFullPath));
    ASSERT_TRUE(record.set_other_touxiang_kuang_path("12", LiaoTian::kServerForm));
    EXPECT_EQ(record.get_sender_touxiang_path(), "TouXiang/touXiang3.png");
    EXPECT_EQ(record.get_sender_touxiang_kuang_path(), "TouXiang/touXiangKuang1.png");
    EXPECT_EQ(record.get_other_touxiang_path(), "TouXiang/touXiang9.png");
    EXPECT_EQ(record.get_other_touxiang_kuang_path(), "TouXiang/touXiangKuang12.png");

    // An unknown form and a server text that is not a number store nothing.
    EXPECT_FALSE(record.set_sender_touxiang_path("4", 2));
    EXPECT_FALSE(record.set_sender_touxiang_path("/../../../etc/passwd", LiaoTian::kServerForm));
    // Both refused calls left the earlier path in place, so a failed setter does not clear or
    // half-write its field.
    EXPECT_EQ(record.get_sender_touxiang_path(), "TouXiang/touXiang3.png");
    EXPECT_TRUE(logged("is not a picture number"));
}

TEST_F(LiaoTianRecord, NineServerFieldsFillEveryFieldInOrder)
{
    auto record = LiaoTian::from_server_fields(chatFields());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->get_from_who_id(), "12");
    EXPECT_EQ(record->get_to_who_id(), "-1");
    EXPECT_EQ(record->get_conten_s(), "hello, all");
    EXPECT_EQ(record->get_sender_touxiang_path(), "TouXiang/touXiang3.png");
    EXPECT_EQ(record->get_sender_touxiang_kuang_path(), "TouXiang/touXiangKuang1.png");
    EXPECT_EQ(record->get_other_touxiang_path(), "TouXiang/touXiang0.png");
    EXPECT_EQ(record->get_other_touxiang_kuang_path(), "TouXiang/touXiangKuang2.png");
    EXPECT_EQ(record->get_from_who_name(), "Rin");
    EXPECT_EQ(record->get_in_server_time(), 1700000123);
    // Neither value is among the nine server fields, so both keep their starting 0.
    EXPECT_EQ(record->get_is_send(), 0);
    EXPECT_EQ(record->get_out_server_time(), 0);

    // A copy stands on its own: changing its text leaves the original as it was.
    LiaoTian copy = *record;
    copy.set_conten_s("changed");
    EXPECT_EQ(record->get_conten_s(), "hello, all");
    EXPECT_EQ(copy.get_sender_touxiang_path(), record->get_sender_touxiang_path());
}

TEST_F(LiaoTianRecord, MissingFieldsOrABadPictureDropTheRecordWithALogLine)
{
    struct Case {
        const char* what;
        size_t keep;    // fields kept from the front
        int badPicture; // index of a picture field made hostile, -1 none
        const char* line;
    };
    // Each of the four picture fields is spoiled on its own, with the other three valid, so a
    // check missing on any one of them would show.
    const Case cases[] = {
        {"eight fields", 8, -1, "8 payload fields, 9 needed"}, {"no fields", 0, -1, "0 payload fields, 9 needed"},
        {"sender picture", 9, 3, "not a picture number"},      {"sender frame", 9, 4, "not a picture number"},
        {"other picture", 9, 5, "not a picture number"},       {"other frame", 9, 6, "not a picture number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        auto fields = chatFields();
        // Keeping 8 cuts off the server time at the end, and keeping 9 leaves the list whole for
        // the picture cases.
        fields.resize(c.keep);
        if (c.badPicture >= 0) {
            fields[static_cast<size_t>(c.badPicture)] = "../../../../etc/hosts";
        }
        EXPECT_FALSE(LiaoTian::from_server_fields(fields));
        EXPECT_TRUE(logged(c.line));
        // The log tells both why the fields were refused and that the whole record was dropped.
        EXPECT_TRUE(logged("chat record dropped"));
    }
    auto extra = chatFields();
    // Nine is a minimum: a tenth field is ignored and does not cost the record.
    extra.push_back("ignored");
    EXPECT_TRUE(LiaoTian::from_server_fields(extra));
}

} // namespace
