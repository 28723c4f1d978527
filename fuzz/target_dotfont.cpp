// The reader of the strip's dot fonts (PCF bitmap fonts, gzip-compressed or plain). What it
// accepts is one strike of sane size, and every glyph it gives stays within it.

#include "FuzzSupport.h"
#include "controls/DotFace.h"

#include <cstdlib>

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::unique_ptr<DotFont> font = DotFont::fromBytes(fuzz::bytesOf(data, size));
    if (!font)
        return 0;
    fuzz::check(font->height() > 0 && font->height() <= 64, "a strike of sane height");
    fuzz::check(font->ascent() >= 0 && font->ascent() <= font->height(),
                "the baseline within the line");
    // The codes the strip asks for: JIS X 0201 bytes and a spread of JIS X 0208 codes.
    for (unsigned code : {0x20u, 0x41u, 0x5Cu, 0xB1u, 0xFFu, 0x2121u, 0x2422u, 0x3021u, 0x4E45u,
                          0x7426u, 0x7E7Eu, 0xFFFFu, 0x10000u}) {
        const std::optional<DotGlyph> glyph = font->glyph(code);
        if (!glyph)
            continue;
        fuzz::check(glyph->width >= 0 && glyph->width <= 64 && glyph->height >= 0 &&
                        glyph->height <= 64,
                    "a glyph of sane size");
        fuzz::check(glyph->dots.size() == std::size_t(glyph->width) * std::size_t(glyph->height),
                    "a glyph holds its dots");
        fuzz::check(std::abs(glyph->left) <= 64 && std::abs(glyph->top) <= 128 &&
                        glyph->advance >= 0 && glyph->advance <= 64,
                    "a glyph stands near its pen position");
    }
    return 0;
}
