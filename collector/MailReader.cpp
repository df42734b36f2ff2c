#include "collector/MailReader.h"

#include <gmime/gmime.h>
#include <strings.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace {

constexpr const char* kAttachmentName = "WDW.txt";
// A submission is a message with a text part and an attachment; nesting beyond this is no mail
// a client writes, and the parser would follow it with its own stack.
constexpr int kMaxNesting = 8;
// The parser descends once per nested part, so the scan before it bounds how many there can be.
constexpr std::size_t kMaxMultipartHeaders = 64;

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Counts "multipart/" and "message/" anywhere in the bytes, ignoring case: more of them than a
// mail client ever writes marks a message built to nest deeply.
std::size_t NestingMarks(std::string_view bytes) {
    std::size_t marks = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != 'm' && bytes[i] != 'M') continue;
        const std::string_view rest = bytes.substr(i);
        if ((rest.size() >= 10 && strncasecmp(rest.data(), "multipart/", 10) == 0) ||
            (rest.size() >= 8 && strncasecmp(rest.data(), "message/", 8) == 0)) {
            ++marks;
        }
    }
    return marks;
}

// The longest address SMTP carries: its path of 256 octets, less the angle brackets.
constexpr std::size_t kMaxAddressBytes = 254;

// The sender's address is kept and printed in the operator's report. One that no reply could
// reach (longer than SMTP carries, not UTF-8, or with control characters, which a terminal
// showing the report would obey) is no address.
bool Reachable(std::string_view address) {
    if (address.size() > kMaxAddressBytes ||
        !g_utf8_validate(address.data(), static_cast<gssize>(address.size()), nullptr)) {
        return false;
    }
    for (const char* at = address.data(); at != address.data() + address.size();
         at = g_utf8_next_char(at)) {
        if (g_unichar_iscntrl(g_utf8_get_char(at))) return false;
    }
    return true;
}

std::string Sender(GMimeMessage* message) {
    InternetAddressList* from = g_mime_message_get_from(message);
    if (from == nullptr || internet_address_list_length(from) == 0) return {};
    InternetAddress* address = internet_address_list_get_address(from, 0);
    if (!INTERNET_ADDRESS_IS_MAILBOX(address)) return {};
    const char* text = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
    if (text == nullptr || !Reachable(text)) return {};
    return text;
}

std::string Sha256(std::string_view bytes) {
    gchar* digest = g_compute_checksum_for_data(
        G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string text = digest;
    g_free(digest);
    return text;
}

std::string Key(GMimeMessage* message, std::string_view bytes) {
    if (const char* id = g_mime_message_get_message_id(message); id != nullptr && *id != '\0') {
        return MessageKey(std::string("id:") + id);
    }
    return MessageKey("sha256:" + Sha256(bytes));
}

GMimePart* FindAttachment(GMimeObject* object, int depth) {
    if (object == nullptr || depth > kMaxNesting) return nullptr;
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multipart = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i) {
            if (GMimePart* found =
                    FindAttachment(g_mime_multipart_get_part(multipart, i), depth + 1))
                return found;
        }
        return nullptr;
    }
    if (!GMIME_IS_PART(object)) return nullptr;
    GMimePart* part = GMIME_PART(object);
    const char* name = g_mime_part_get_filename(part);
    return name != nullptr && strcasecmp(name, kAttachmentName) == 0 ? part : nullptr;
}

// The part's content as sent, with its transfer encoding undone while it is read.
GPtr<GMimeStream> DecodingStream(GMimeDataWrapper* content) {
    GMimeStream* sent = g_mime_data_wrapper_get_stream(content);
    g_mime_stream_reset(sent);
    GPtr<GMimeStream> decoding(g_mime_stream_filter_new(sent));
    const GMimeContentEncoding encoding = g_mime_data_wrapper_get_encoding(content);
    if (encoding == GMIME_CONTENT_ENCODING_BASE64 ||
        encoding == GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE ||
        encoding == GMIME_CONTENT_ENCODING_UUENCODE) {
        GPtr<GMimeFilter> decoder(g_mime_filter_basic_new(encoding, FALSE));
        g_mime_stream_filter_add(GMIME_STREAM_FILTER(decoding.get()), decoder.get());
    }
    return decoding;
}

// Room for the decoded content: base64, the encoding clients give attachments, makes three bytes
// of every four, the others at most one of one.
std::size_t ExpectedSize(GMimeDataWrapper* content, std::size_t limit) {
    const gint64 sent = g_mime_stream_length(g_mime_data_wrapper_get_stream(content));
    if (sent <= 0) return 0;
    const auto size = static_cast<std::size_t>(sent);
    const bool base64 = g_mime_data_wrapper_get_encoding(content) == GMIME_CONTENT_ENCODING_BASE64;
    return std::min(limit + 1, base64 ? size / 4 * 3 + 3 : size);
}

// The part's content with its transfer encoding undone, read straight into the one string that
// keeps it; the bytes stay as they were sent. Reading stops once there are more than `limit`.
std::optional<std::string> Decoded(GMimePart* part, std::size_t limit) {
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (content == nullptr) return std::string();
    const GPtr<GMimeStream> decoding = DecodingStream(content);
    std::string text;
    text.reserve(ExpectedSize(content, limit));
    char buffer[65536];
    while (text.size() <= limit && !g_mime_stream_eos(decoding.get())) {
        const ssize_t count = g_mime_stream_read(decoding.get(), buffer, sizeof buffer);
        if (count < 0) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

}  // namespace

std::string MessageKey(std::string_view identity) { return Sha256(identity); }

std::variant<Mail, Rejection> ReadMail(std::string bytes) {
    if (bytes.size() > kMaxMessageBytes) return Rejection{std::string(kMessageTooLarge)};
    if (NestingMarks(bytes) > kMaxMultipartHeaders) return Rejection{"zbyt wiele części"};
    InitialiseOnce();

    // GMime parses a copy of its own; the mail is kept once, there.
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    std::string().swap(bytes);
    GByteArray* kept = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(stream.get()));
    const std::string_view mail(reinterpret_cast<const char*>(kept->data), kept->len);
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (message == nullptr) return Rejection{"błędna budowa wiadomości"};

    GMimePart* part = FindAttachment(g_mime_message_get_mime_part(message.get()), 0);
    if (part == nullptr) return Rejection{"brak załącznika WDW.txt"};
    std::optional<std::string> attachment = Decoded(part, kMaxAttachmentBytes);
    if (!attachment) return Rejection{"błędna budowa wiadomości"};
    if (attachment->size() > kMaxAttachmentBytes) return Rejection{"załącznik większy niż 16 MiB"};
    return Mail{Key(message.get(), mail), Sender(message.get()), std::move(*attachment)};
}
