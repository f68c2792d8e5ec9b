#include "tovk/device/link_settings.h"

#include "profile/profile.h"

namespace tovk {

namespace {

constexpr std::string_view kSection = "Tovik";

// The keys hold unsigned 16-bit values; the profile reader gives a signed
// int, so anything outside 0..65535 is folded into that range as the
// 16-bit field would hold it.
std::uint16_t readWord(const kubel::profile::ProfileLayers& files, std::string_view key, int fallback)
{
    return static_cast<std::uint16_t>(files.readInt(kSection, key, fallback));
}

} // namespace

LinkSettings LinkSettings::read(const kubel::profile::ProfileLayers& settingsFile)
{
    LinkSettings s;
    s.receiveQueueBytes = readWord(settingsFile, "empfangspuffer", 1);
    s.sendQueueBytes = readWord(settingsFile, "sendepuffer", 1);
    s.sendTimeoutMs = readWord(settingsFile, "tsenden", 20);
    s.receiveTimeoutMs = readWord(settingsFile, "tempfangen", 20);
    s.flushKeyValue = readWord(settingsFile, "Pufferleeren", 1);
    s.flushBeforeTransfer = s.flushKeyValue != 0;
    return s;
}

} // namespace tovk
