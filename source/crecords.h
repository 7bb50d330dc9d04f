// The best run of every stage: what counts as better, how two sets of
// records meet, and the small text form they are kept in. No platform calls:
// where the text lives is the record store's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The tutorial (0) and the stages 1 to 6.
constexpr int32_t RECORD_STAGES = 7;

// One finished run: the play time in updates, as the timer counted them,
// and the steps walked.
struct RecordRun {
    int32_t updates;
    int32_t steps;
};

class CRecords {
public:
    // Less time wins; at the same time, fewer steps.
    static bool IsBetter(const RecordRun& run, const RecordRun& than);

    // Keeps the run as the stage's record when it beats the one kept (or
    // none is); true when it did. Stages outside 0..6 are not kept.
    bool Offer(int32_t stage, const RecordRun& run);
    // Stage by stage, the better of the two.
    void Merge(const CRecords& other);

    bool Has(int32_t stage) const;
    // The stage's record; only meaningful when Has(stage).
    const RecordRun& Best(int32_t stage) const;

    // Reads the text form into this set (which starts empty); false, and
    // this set left empty, when the text is no record file. Lines and
    // stages this version does not know are passed over, and so are a
    // byte-order mark, empty lines after the end and a last line cut short.
    bool Parse(const char* text, size_t length);
    // The text form of this set, into `text` (its memory reused, so a save
    // allocates nothing once a first one has).
    void Format(std::string* text) const;

    // Longer than this, a file is not ours.
    static constexpr size_t MAX_TEXT_BYTES = 64 * 1024;

private:
    RecordRun mBest[RECORD_STAGES] = {};
    bool mbHas[RECORD_STAGES] = {};
};
