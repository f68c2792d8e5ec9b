#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kubel::profile {

// Private profile ("INI") files with the semantics of the Windows calls that
// the settings files were made for:
// - sections "[name]" and keys "key=value"; names compare case-insensitively
//   (ASCII), blanks around names and values are ignored; the first matching
//   section and the first matching key within it win;
// - the file holds bytes (Windows-1252 for tovk and setup); nothing here
//   converts them;
// - writing a key rewrites only that key's line, or appends the key to its
//   section (or a new section at the end), and keeps every other byte of the
//   file, including its line ends.
// A missing or unreadable file reads like an empty one.

// How many bytes of a value are read when the caller names no length.
inline constexpr std::size_t kDefaultMaxLength = 255;

// Parsed view of profile text in memory, for readers that already hold the
// bytes (the .TVK head, a file read once).
class ProfileText {
public:
    ProfileText() = default;
    explicit ProfileText(std::string bytes);

    static ProfileText load(const std::filesystem::path& file);

    // The value, cut to at most maxLength bytes (GetPrivateProfileString with
    // a buffer of maxLength + 1); `defaultValue` when section or key is absent.
    // One pair of enclosing double quotes around a value is removed.
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue,
                           std::size_t maxLength = kDefaultMaxLength) const;

    // Like GetPrivateProfileInt: leading blanks skipped, an optional '-',
    // then decimal digits up to the first other character; no digits give 0;
    // a missing key gives `defaultValue`.
    int readInt(std::string_view section, std::string_view key, int defaultValue) const;

    bool hasKey(std::string_view section, std::string_view key) const;

    // Updates the key in place or appends it (see above).
    void writeString(std::string_view section, std::string_view key, std::string_view value);

    const std::string& bytes() const { return bytes_; }

private:
    // Where each value lies, built on the first read and dropped by a write:
    // a lookup is one hash probe, so reading n keys takes time in n, not n².
    struct ValueSpan {
        std::size_t begin;
        std::size_t length;
    };
    using KeyIndex = std::unordered_map<std::string, ValueSpan>;    // lower-case key
    using SectionIndex = std::unordered_map<std::string, KeyIndex>; // lower-case section
    SectionIndex buildIndex() const;
    std::optional<std::string_view> findValue(std::string_view section, std::string_view key) const;

    std::string bytes_;
    mutable std::optional<SectionIndex> index_;
};

// File forms of the above. writeString returns false when the file could not
// be written; it then leaves the old file as it was (temporary file + rename,
// see kubel::file::writeFileReplacing; a write-protected file is never
// replaced).
std::string readString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                       std::string_view defaultValue, std::size_t maxLength = kDefaultMaxLength);
int readInt(const std::filesystem::path& file, std::string_view section, std::string_view key, int defaultValue);
[[nodiscard]] bool writeString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                               std::string_view value);

// Settings read from files stacked one over the other: a key is taken from
// the first file that has it, so a user's file overrides the site's key by
// key. Made from one path implicitly, so that every reader of one file reads
// a stack of one. Empty paths are left out. Nothing here writes: writes go
// to one file, the caller's own.
class ProfileLayers {
public:
    ProfileLayers(std::filesystem::path file); // NOLINT(google-explicit-constructor): one file is a stack of one
    ProfileLayers(const char* file) : ProfileLayers(std::filesystem::path(file)) {}        // NOLINT: as above
    ProfileLayers(const std::string& file) : ProfileLayers(std::filesystem::path(file)) {} // NOLINT: as above
    explicit ProfileLayers(std::vector<std::filesystem::path> files);

    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue,
                           std::size_t maxLength = kDefaultMaxLength) const;
    int readInt(std::string_view section, std::string_view key, int defaultValue) const;

    // Top first.
    const std::vector<std::filesystem::path>& files() const { return files_; }

private:
    std::vector<std::filesystem::path> files_;
};

} // namespace kubel::profile
