/*
 * Keeps finished sweeps in a list, oldest first, each as a shared read-only recording. Both ways
 * of keeping one call makeRoom() before the new run joins, so a run never pushes out itself. Names
 * are compared whenever a run is numbered or renamed.
 */
#include "tovk/measurement/runs.h"

#include <algorithm>

namespace tovk {

std::size_t RunList::keep(Recording recording)
{
    if (recording.empty()) return 0;
    const std::size_t pushedOut = makeRoom(recording.size());
    std::string name = nextName();
    // Counts on from the name really given: when a renamed run already holds "Lauf 2", nextName()
    // gives "Lauf 3" and the next search begins at 4. The 5 skips "Lauf ".
    nextNumber_ = std::stoi(name.substr(5)) + 1;
    runs_.push_back({std::move(name), std::make_shared<const Recording>(std::move(recording)), true});
    return pushedOut;
}

void RunList::keepNamed(std::string name, Recording recording)
{
    makeRoom(recording.size());
    runs_.push_back({std::move(name), std::make_shared<const Recording>(std::move(recording)), true});
    ++nextNumber_;
}

std::size_t RunList::makeRoom(std::size_t needed)
{
    std::size_t pushedOut = 0;
    while (!runs_.empty() && samples() + needed > sampleBound_) {
        runs_.erase(runs_.begin());
        ++pushedOut;
    }
    return pushedOut;
}

std::shared_ptr<const Recording> RunList::withGeneration(std::uint64_t generation) const
{
    for (const Run& run : runs_)
        if (run.recording->generation() == generation) return run.recording;
    return nullptr;
}

bool RunList::rename(std::size_t index, const std::string& name)
{
    // An empty name counts as blank too, since all_of is true for no characters.
    const bool blank = std::all_of(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\t'; });
    if (index >= runs_.size() || blank) return false;
    // Must come before nameInUse(), which would find the run itself and refuse its unchanged name.
    if (runs_[index].name == name) return true;
    if (nameInUse(name)) return false;
    runs_[index].name = name;
    return true;
}

std::string RunList::nextName() const
{
    for (int n = nextNumber_;; ++n) {
        std::string name = "Lauf " + std::to_string(n);
        if (!nameInUse(name)) return name;
    }
}

bool RunList::nameInUse(const std::string& name) const
{
    return std::any_of(runs_.begin(), runs_.end(), [&](const Run& run) { return run.name == name; });
}

void RunList::setShown(std::size_t index, bool shown)
{
    if (index < runs_.size()) runs_[index].shown = shown;
}

void RunList::remove(std::size_t index)
{
    if (index < runs_.size()) runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
}

void RunList::clear()
{
    runs_.clear();
    nextNumber_ = 1;
}

std::size_t RunList::samples() const
{
    std::size_t n = 0;
    for (const Run& run : runs_) n += run.recording->size();
    return n;
}

} // namespace tovk
