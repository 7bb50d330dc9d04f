#include "crecords.h"

#include <cstdio>
#include <cstring>

namespace {

// The first line names the file and the version of its form; later
// versions keep the lines below and may add others, which this one passes
// over. The last line tells a whole file from one cut short; a cut file
// still holds its whole lines, and the next save writes it whole again.
constexpr const char* RECORDS_HEAD = "KELDORAIN records";
constexpr int32_t RECORDS_VERSION = 1;
constexpr const char* RECORDS_STAGE = "stage";
constexpr const char* RECORDS_END = "end";
// What an editor may put before the first line ("UTF-8 with BOM").
constexpr const char* BYTE_ORDER_MARK = "\xEF\xBB\xBF";

bool IsStage(int32_t stage) { return stage >= 0 && stage < RECORD_STAGES; }

// A line of the text, without its line break (LF or CR LF).
struct Line {
    const char* begin;
    const char* end;

    bool Is(const char* word) const {
        const size_t length = std::strlen(word);
        return size_t(end - begin) == length &&
               std::memcmp(begin, word, length) == 0;
    }
};

// The next piece from `*at` up to `end`, ended by `separator` or by `end`;
// false when none is left.
bool NextPiece(const char** at, const char* end, char separator, Line* piece) {
    if (*at == end) return false;
    const char* stop = static_cast<const char*>(
        std::memchr(*at, separator, size_t(end - *at)));
    piece->begin = *at;
    piece->end = stop ? stop : end;
    *at = stop ? stop + 1 : end;
    return true;
}

// A line without its line break (LF or CR LF).
bool NextLine(const char** at, const char* end, Line* line) {
    if (!NextPiece(at, end, '\n', line)) return false;
    if (line->end > line->begin && line->end[-1] == '\r') --line->end;
    return true;
}

// A whole word of decimal digits, 0 to INT32_MAX.
bool ReadNumber(const Line& word, int32_t* number) {
    if (word.begin == word.end) return false;
    int64_t value = 0;
    for (const char* c = word.begin; c != word.end; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + (*c - '0');
        if (value > INT32_MAX) return false;
    }
    *number = int32_t(value);
    return true;
}

// "<head> <version>", any version from the first on.
bool IsHead(const Line& line) {
    const size_t length = std::strlen(RECORDS_HEAD);
    if (size_t(line.end - line.begin) <= length + 1 ||
        std::memcmp(line.begin, RECORDS_HEAD, length) != 0 ||
        line.begin[length] != ' ')
        return false;
    int32_t version = 0;
    return ReadNumber({line.begin + length + 1, line.end}, &version) &&
           version >= RECORDS_VERSION;
}

// "stage <stage> <updates> <steps>"; false for any other line, and for a
// run of no time or no steps, which no clear is.
bool ReadStageLine(const Line& line, int32_t* stage, RecordRun* run) {
    const char* at = line.begin;
    Line word[4];
    for (Line& w : word)
        if (!NextPiece(&at, line.end, ' ', &w)) return false;
    // The last word ends the line: nothing, not even a space, after it.
    return word[3].end == line.end && word[0].Is(RECORDS_STAGE) &&
           ReadNumber(word[1], stage) && ReadNumber(word[2], &run->updates) &&
           ReadNumber(word[3], &run->steps) && run->updates > 0 &&
           run->steps > 0;
}

}  // namespace

bool CRecords::IsBetter(const RecordRun& run, const RecordRun& than) {
    if (run.updates != than.updates) return run.updates < than.updates;
    return run.steps < than.steps;
}

bool CRecords::Offer(int32_t stage, const RecordRun& run) {
    if (!IsStage(stage)) return false;
    if (mbHas[stage] && !IsBetter(run, mBest[stage])) return false;
    mBest[stage] = run;
    mbHas[stage] = true;
    return true;
}

void CRecords::Merge(const CRecords& other) {
    for (int32_t stage = 0; stage < RECORD_STAGES; ++stage)
        if (other.mbHas[stage]) Offer(stage, other.mBest[stage]);
}

bool CRecords::Has(int32_t stage) const {
    return IsStage(stage) && mbHas[stage];
}

const RecordRun& CRecords::Best(int32_t stage) const {
    return mBest[IsStage(stage) ? stage : 0];
}

bool CRecords::Parse(const char* text, size_t length) {
    *this = CRecords();
    if (text == nullptr || length > MAX_TEXT_BYTES) return false;
    const char* at = text;
    const char* end = text + length;
    const size_t mark = std::strlen(BYTE_ORDER_MARK);
    if (length >= mark && std::memcmp(text, BYTE_ORDER_MARK, mark) == 0)
        at += mark;
    Line line;
    if (!NextLine(&at, end, &line) || !IsHead(line)) return false;
    CRecords read;
    bool ended = false;
    bool cut = false;
    while (NextLine(&at, end, &line)) {
        // Nothing may follow the end but empty lines.
        if (ended) {
            if (line.begin != line.end) return false;
            continue;
        }
        // The last line without its line break was cut short: only the
        // whole lines before it count.
        cut = at == end && end[-1] != '\n';
        if (cut) break;
        int32_t stage = 0;
        RecordRun run{};
        if (line.Is(RECORDS_END))
            ended = true;
        else if (ReadStageLine(line, &stage, &run))
            read.Offer(stage, run);
    }
    if (!ended && !cut) return false;
    *this = read;
    return true;
}

void CRecords::Format(std::string* text) const {
    char line[64];
    std::snprintf(line, sizeof line, "%s %d\n", RECORDS_HEAD,
                  int(RECORDS_VERSION));
    text->assign(line);
    for (int32_t stage = 0; stage < RECORD_STAGES; ++stage) {
        if (!mbHas[stage]) continue;
        std::snprintf(line, sizeof line, "%s %d %d %d\n", RECORDS_STAGE,
                      int(stage), int(mBest[stage].updates),
                      int(mBest[stage].steps));
        text->append(line);
    }
    text->append(RECORDS_END);
    text->append("\n");
}
