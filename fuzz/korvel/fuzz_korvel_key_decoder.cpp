// What a terminal sends, from the input, through the key decoder: bytes as
// characters, 0xFF followed by three bytes as one wide code point, 0xFE as
// the escape delay running out. Whatever came before, once the delay has
// run out a plain letter is that letter: no sequence may swallow the keys
// that follow it.
#include "korvel/textui/key_decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    korvel::KeyDecoder decoder;
    decoder.addSequence("\033[11~", korvel::charKey('1')); // as terminfo names F1
    std::size_t keys = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFE) {
            decoder.flush();
        } else if (data[i] == 0xFF && i + 3 < size) {
            const char32_t wide = (char32_t(data[i + 1]) << 16 | char32_t(data[i + 2]) << 8 | data[i + 3]) % 0x110000;
            decoder.feed(wide);
            i += 3;
        } else {
            decoder.feed(data[i]);
        }
        while (decoder.next()) ++keys;
    }
    // No character gives more than two keys (ESC ESC flushed).
    if (keys > 2 * size) __builtin_trap();
    decoder.flush();
    while (decoder.next()) {}
    if (decoder.pending()) __builtin_trap();
    decoder.feed(U'a');
    const auto key = decoder.next();
    if (!key || key->ch != 'a' || decoder.next()) __builtin_trap();
    return 0;
}
