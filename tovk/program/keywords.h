/*
 * Spells the words of the line language once as compile-time views, so that code writing a line
 * and code recognising it use the same bytes.
 */
#pragma once

#include <string_view>

namespace tovk::keyword {

// The words of the line language, as Windows-1252 bytes ("ä" is 0xE4). The
// literals are split after each escape so that no letter is read as a
// further hex digit.
inline constexpr std::string_view kProgramm = "PROGRAMM";
// Upper case and the dot set this apart from kEnde in an exact comparison; ignoring case, the
// first four characters are equal.
inline constexpr std::string_view kEndeDot = "ENDE.";

inline constexpr std::string_view kAusgang = "Ausgang";
// Differs from kAusgang at the fifth byte (0xE4 against "a"), so neither word is a prefix of the
// other.
inline constexpr std::string_view kAusgaenge = "Ausg\xE4"
                                               "nge";
inline constexpr std::string_view kZahl = "Zahl";
inline constexpr std::string_view kWarte = "Warte";
inline constexpr std::string_view kUhrStart = "Uhr Start";
// Shares its first six bytes with kUhrStart, so a comparison needs at least seven to tell them
// apart.
inline constexpr std::string_view kUhrStop = "Uhr Stop";
inline constexpr std::string_view kSignalton = "Signalton";
inline constexpr std::string_view kNeuesBlatt = "Neues Blatt";
inline constexpr std::string_view kSchreibe = "Schreibe";
inline constexpr std::string_view kWiederhole = "Wiederhole";
inline constexpr std::string_view kBis = "Bis";
inline constexpr std::string_view kWenn = "Wenn";
inline constexpr std::string_view kDann = "Dann";
inline constexpr std::string_view kSonst = "Sonst";
inline constexpr std::string_view kEnde = "Ende";
// Begins with kEnde: a test for the whole of kEnde matches this word too, so the longer one has to
// be tested first.
inline constexpr std::string_view kEndeWenn = "EndeWenn";

inline constexpr std::string_view kTastendruck = "Tastendruck";
inline constexpr std::string_view kEingang = "Eingang";
inline constexpr std::string_view kEingaenge = "Eing\xE4"
                                               "nge";
inline constexpr std::string_view kAEingang = "A-Eingang";
inline constexpr std::string_view kBEingang = "B-Eingang";
inline constexpr std::string_view kCEingang = "C-Eingang";
inline constexpr std::string_view kDEingang = "D-Eingang";
inline constexpr std::string_view kStartTaster = "StartTaster";
inline constexpr std::string_view kZeit = "Zeit";
inline constexpr std::string_view kDurchlaeufe = "Durchl\xE4"
                                                 "ufe";
inline constexpr std::string_view kZufallswert = "Zufallswert";
inline constexpr std::string_view kSekunden = "Sekunden";

} // namespace tovk::keyword
