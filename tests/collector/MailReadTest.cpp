// Mails as clients send them, and mails built to break the reader: what each one yields.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "collector/MailReader.h"
#include "collector/Submission.h"
#include "tests/collector/CollectorFixture.h"

namespace {

using namespace collector_test;

struct MessageCase {
    const char* file;
    const char* rejection;  // nullptr when the mail is a submission
    const char* player;
};

// Outcome of the whole way from the bytes of a mail to what goes into the database.
std::string Outcome(const std::string& bytes, std::string* player = nullptr,
                    std::size_t* scores = nullptr) {
    std::variant<Mail, Rejection> mail = ReadMail(bytes);
    if (auto* rejection = std::get_if<Rejection>(&mail)) return rejection->reason;
    std::variant<Submission, Rejection> submission =
        ReadSubmission(std::get<Mail>(mail).attachment);
    if (auto* rejection = std::get_if<Rejection>(&submission)) return rejection->reason;
    if (player != nullptr) *player = std::get<Submission>(submission).player;
    if (scores != nullptr) *scores = std::get<Submission>(submission).scores.size();
    return "";
}

class RealShapedMail : public ::testing::TestWithParam<MessageCase> {};

TEST_P(RealShapedMail, GivesItsOutcome) {
    const MessageCase& c = GetParam();
    const std::string bytes = ReadFile(std::string(COLLECTOR_MESSAGES) + "/" + c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    std::string player;
    std::size_t scores = 0;
    const std::string outcome = Outcome(bytes, &player, &scores);
    if (c.rejection != nullptr) {
        EXPECT_EQ(outcome, c.rejection) << c.file;
    } else {
        EXPECT_EQ(outcome, "") << c.file;
        EXPECT_EQ(player, c.player) << c.file;
        EXPECT_EQ(scores, 2u) << c.file;
    }
}

const char* const kLukasz = "Łukasz Żółć";

INSTANTIATE_TEST_SUITE_P(
    Collector, RealShapedMail,
    ::testing::Values(
        MessageCase{"client-cp1250-base64.eml", nullptr, kLukasz},
        MessageCase{"rfc2231-name-octet-stream.eml", nullptr, kLukasz},
        MessageCase{"rfc2231-continued-name.eml", nullptr, kLukasz},
        MessageCase{"name-from-content-type.eml", nullptr, kLukasz},
        MessageCase{"quoted-printable.eml", nullptr, kLukasz},
        MessageCase{"eightbit-cp1250.eml", nullptr, kLukasz},
        MessageCase{"player-key-soft-hyphen.eml", nullptr, kLukasz},
        MessageCase{"no-message-id.eml", nullptr, "Ala"},
        MessageCase{"forwarded-inline.eml", nullptr, kLukasz},
        MessageCase{"forwarded-as-attachment.eml", "brak załącznika WDW.txt", nullptr},
        MessageCase{"reply-quoting-old-attachment.eml", "brak załącznika WDW.txt", nullptr},
        MessageCase{"no-attachment.eml", "brak załącznika WDW.txt", nullptr},
        MessageCase{"html-only.eml", "brak załącznika WDW.txt", nullptr},
        MessageCase{"other-attachment-name.eml", "brak załącznika WDW.txt", nullptr},
        MessageCase{"no-player.eml", "brak gracza", nullptr},
        MessageCase{"garbage-attachment.eml", "brak gracza", nullptr}));

TEST(MailKey, MessageIdOrTheDigestOfTheBytes) {
    const std::string profile = Profile("Ala", "");
    const auto withId = std::get<Mail>(ReadMail(ScoreMail("x1@example.net", "a@b", profile)));
    EXPECT_EQ(withId.key, MessageKey("id:x1@example.net"));
    EXPECT_EQ(withId.key.size(), 64u);
    EXPECT_EQ(withId.sender, "a@b");
    const std::string longId(100'000, 'x');
    EXPECT_EQ(std::get<Mail>(ReadMail(ScoreMail(longId, "a@b", profile))).key.size(), 64u);

    const std::string bare = ScoreMail("", "a@b", profile);
    const auto first = std::get<Mail>(ReadMail(bare));
    EXPECT_EQ(first.key.size(), 64u);
    EXPECT_NE(first.key, withId.key);
    EXPECT_EQ(std::get<Mail>(ReadMail(bare)).key, first.key);
    EXPECT_NE(std::get<Mail>(ReadMail(bare + "\n")).key, first.key);
}

// The sender's address is stored and printed in the operator's report: one no reply could reach,
// longer than SMTP carries or with characters a terminal obeys, is no sender.
TEST(MailSender, AnAddressNoReplyCouldReachIsNone) {
    const std::string longest = std::string(64, 'a') + "@" + std::string(189, 'b');
    struct Case {
        std::string address;  // as the From line has it, between its angle brackets
        std::string sender;
    };
    const std::vector<Case> cases = {
        {"ala@example.net", "ala@example.net"},
        {"żółw@example.net", "żółw@example.net"},
        {longest, longest},
        {longest + "b", ""},
        {"\"\x1b]0;x\x07\x1b[31m\"@example.net", ""},
        {"\"\xc2\x9b"
         "31m\"@example.net",
         ""},
        {"\"\x7f\"@example.net", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const auto mail = ReadMail(ScoreMail("s@x", c.address, Profile("Ala", "")));
        ASSERT_TRUE(std::holds_alternative<Mail>(mail));
        EXPECT_EQ(std::get<Mail>(mail).sender, c.sender);
    }
}

TEST(MailLimits, OversizedMessageAndAttachmentAreRejected) {
    const std::string big(kMaxMessageBytes + 1, 'x');
    EXPECT_EQ(Outcome(big), "wiadomość większa niż 24 MiB");

    // A profile padded with a comment past the attachment limit, in a message under the message
    // limit.
    std::string profile = Profile("Ala", "[Wynik_3_5_8_8_1_1]\r\nLiczba=1\r\nWynik_1=5,1\r\n");
    const std::string atLimit =
        profile + ";" + std::string(kMaxAttachmentBytes - profile.size() - 3, 'x') + "\r\n";
    ASSERT_EQ(atLimit.size(), kMaxAttachmentBytes);
    EXPECT_EQ(Outcome(ScoreMail("l1@x", "a@b", atLimit)), "");
    EXPECT_EQ(Outcome(ScoreMail("l2@x", "a@b", atLimit + "x")), "załącznik większy niż 16 MiB");
}

// Each level opens a multipart inside the previous one, up to the message limit.
std::string NestedMail(int levels) {
    std::string mail = "From: <a@b>\nMessage-ID: <deep@x>\nMIME-Version: 1.0\n";
    for (int i = 0; i < levels; ++i) {
        mail += "Content-Type: multipart/mixed; boundary=\"n" + std::to_string(i) + "\"\n\n--n" +
                std::to_string(i) + "\n";
    }
    return mail + "Content-Type: text/plain; name=\"WDW.txt\"\n\n[Ogolne]\nGracz=Ala\n";
}

TEST(MailLimits, DeepNestingIsRejectedQuickly) {
    EXPECT_EQ(Outcome(NestedMail(5)), "");
    EXPECT_EQ(Outcome(NestedMail(10'000)), "zbyt wiele części");
}

TEST(MailLimits, MalformedMimeNeverCrashes) {
    const std::string good =
        ReadFile(std::string(COLLECTOR_MESSAGES) + "/client-cp1250-base64.eml");
    // Every cut of a real mail, and the mail with its boundaries and encodings damaged.
    for (std::size_t length = 0; length < good.size(); length += 37) {
        Outcome(good.substr(0, length));
    }
    std::string damaged = good;
    for (std::size_t at = damaged.find("--------------b1"); at != std::string::npos;
         at = damaged.find("--------------b1", at + 1)) {
        damaged[at + 5] = '#';
    }
    EXPECT_EQ(Outcome(damaged), "brak załącznika WDW.txt");
    EXPECT_EQ(Outcome(""), "błędna budowa wiadomości");
}

}  // namespace
