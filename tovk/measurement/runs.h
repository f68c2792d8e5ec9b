#pragma once

#include "tovk/measurement/recording.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovk {

// A finished sweep kept for comparison. Its samples never change; they are
// shared, so that an export on a worker thread can go on reading them when
// the run is deleted or pushed out meanwhile.
struct Run {
    std::string name; // "Lauf 1", or what the user renamed it to
    std::shared_ptr<const Recording> recording;
    bool shown = true; // drawn under the current sweep and exported
};

// The runs a recorder keeps until the user clears them, oldest first. The
// samples of all runs together stay within one recording's bound: a run
// that would pass it pushes out the oldest runs.
class RunList {
public:
    explicit RunList(std::size_t sampleBound = Recording::kDefaultBound) : sampleBound_(sampleBound) {}

    // Keeps `recording` as the next "Lauf n"; an empty one is not kept.
    // Returns how many old runs made room for it.
    std::size_t keep(Recording recording);
    // A run read back from a file, under its own name.
    void keepNamed(std::string name, Recording recording);

    const std::vector<Run>& runs() const { return runs_; }
    std::size_t size() const { return runs_.size(); }
    bool empty() const { return runs_.empty(); }
    const Run& operator[](std::size_t i) const { return runs_[i]; }
    // The run whose samples carry this generation (see
    // Recording::generation); empty when none does.
    std::shared_ptr<const Recording> withGeneration(std::uint64_t generation) const;

    // False, and the old name kept, for a blank name or one that another
    // run has: a CSV tells its runs apart by name.
    bool rename(std::size_t index, const std::string& name);
    bool nameInUse(const std::string& name) const;
    // The name the next kept run gets.
    std::string nextName() const;
    void setShown(std::size_t index, bool shown);
    void remove(std::size_t index);
    // Nothing kept; the numbering begins again at "Lauf 1".
    void clear();

    std::size_t samples() const;

private:
    std::size_t makeRoom(std::size_t needed);

    std::vector<Run> runs_;
    std::size_t sampleBound_;
    int nextNumber_ = 1;
};

} // namespace tovk
