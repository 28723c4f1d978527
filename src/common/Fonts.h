#pragma once
// The device's Windows faces, served by the IPA fonts.

namespace faruna {

// Registers IPA Gothic, IPA Mincho and IPA P Gothic as the faces behind "ＭＳ ゴシック",
// "ＭＳ 明朝" and "ＭＳ Ｐゴシック". A missing IPA face leaves Qt's own fallback in place.
void installFontSubstitutes();

} // namespace faruna
