// The records reader on any bytes: it accepts exactly what the file's rules
// give, keeps exactly the stage lines they allow, and what it accepts
// writes back to a text that reads the same.
#include <string>
#include <vector>

#include "crecords.h"
#include "fuzz_support.h"

namespace {

// The rules of the records file, written out plainly: LF or CR LF ends a
// line; a UTF-8 byte-order mark before the first is nothing; the first
// line is "KELDORAIN records <version>", version 1 or more; after "end"
// only empty lines; a last line without its LF was cut short and is
// dropped, the whole lines before it kept, "end" or none (a file of
// whole lines ends with "end"); "stage <n>
// <updates> <steps>" with numbers of digits alone, none past 2^31 - 1 and
// neither the time nor the steps 0, keeps the better run of stage n when n
// is 0 to 6; every other line is passed over.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = next;
    }
    return lines;
}

bool Number(const std::string& word, long long* value) {
    if (word.empty()) return false;
    *value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        *value = *value * 10 + (c - '0');
        if (*value > 2147483647LL) return false;  // leading zeros are fine
    }
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        const size_t space = line.find(' ', start);
        words.push_back(line.substr(start, space - start));
        if (space == std::string::npos) return words;
        start = space + 1;
    }
}

bool Expected(const std::string& text, CRecords* expected) {
    if (text.size() > CRecords::MAX_TEXT_BYTES) return false;
    const std::string bom = "\xEF\xBB\xBF";
    const std::string body =
        text.compare(0, bom.size(), bom) == 0 ? text.substr(bom.size()) : text;
    const std::vector<std::string> lines = Lines(body);
    const std::string head = "KELDORAIN records ";
    long long version = 0;
    if (lines.empty() || lines[0].compare(0, head.size(), head) != 0 ||
        !Number(lines[0].substr(head.size()), &version) || version < 1)
        return false;
    // The head is read even when cut; a later last line without its LF is
    // not, unless after the end, where it must be empty like the rest.
    const bool cutLast = body.back() != '\n';
    bool ended = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (ended) {
            if (!lines[i].empty()) return false;
            continue;
        }
        if (i + 1 == lines.size() && cutLast) return true;
        if (lines[i] == "end") {
            ended = true;
            continue;
        }
        const std::vector<std::string> words = Words(lines[i]);
        long long stage, updates, steps;
        if (words.size() == 4 && words[0] == "stage" &&
            Number(words[1], &stage) && Number(words[2], &updates) &&
            Number(words[3], &steps) && updates > 0 && steps > 0)
            expected->Offer(int32_t(stage), {int32_t(updates), int32_t(steps)});
    }
    return ended;
}

bool Same(const CRecords& a, const CRecords& b) {
    for (int32_t stage = 0; stage < RECORD_STAGES; ++stage) {
        if (a.Has(stage) != b.Has(stage)) return false;
        if (a.Has(stage) && (a.Best(stage).updates != b.Best(stage).updates ||
                             a.Best(stage).steps != b.Best(stage).steps))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > fuzz::MAX_INPUT_BYTES + 16) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    CRecords read;
    read.Offer(3, {1, 1});  // whatever was there before goes
    const bool accepted = read.Parse(text.data(), text.size());
    CRecords expected;
    FUZZ_CHECK(accepted == Expected(text, &expected));
    if (!accepted) expected = CRecords();  // a refused text keeps nothing
    FUZZ_CHECK(Same(read, expected));

    // Written back, it reads the same, and writes the same again.
    std::string written;
    read.Format(&written);
    CRecords again;
    FUZZ_CHECK(again.Parse(written.data(), written.size()));
    FUZZ_CHECK(Same(again, read));
    std::string rewritten;
    again.Format(&rewritten);
    FUZZ_CHECK(rewritten == written);
    return 0;
}
