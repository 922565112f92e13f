// PSF font files: the header, the glyph bitmaps and the Unicode table.
#include "platform/window/psffont.h"

#include "platform/host/regularfile.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>
#include <cerrno>
#include <cstring>

#include "platform/codepage.h"

namespace {

constexpr uint8_t psf1Magic[2] = {0x36, 0x04};
constexpr uint8_t psf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};

// PSF1 mode bits.
constexpr int psf1Has512 = 0x01;
constexpr int psf1HasTable = 0x02;
constexpr int psf1HasSequences = 0x04;
constexpr int psf1HeaderSize = 4;
// In the PSF1 table, 16-bit entries; in the PSF2 table, UTF-8 bytes.
constexpr uint16_t psf1Separator = 0xFFFF, psf1SequenceStart = 0xFFFE;
constexpr uint8_t psf2Separator = 0xFF, psf2SequenceStart = 0xFE;

// PSF2 flag bit.
constexpr uint32_t psf2HasTable = 0x01;
constexpr size_t psf2HeaderSize = 32;

// Built byte by byte, so the result does not depend on the host's byte order or on alignment: 20
// 00 00 00 (hex) is 32.
uint32_t little32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// emplace leaves an existing key alone, so when several glyphs claim a code point the first one
// keeps it.
void noteCode(PsfFont& font, uint32_t code, int glyph) { font.glyphOfCode.emplace(code, glyph); }

// Each glyph's entry lists the code points it shows, then (after a start
// mark) sequences of combining characters, which a text cell cannot use.
bool readPsf1Table(const std::vector<uint8_t>& bytes, size_t at, PsfFont& font) {
    // The table carries no glyph numbers: the nth list belongs to glyph n, so every list must be
    // read to its separator, even the parts that are not used.
    for (int glyph = 0; glyph < font.glyphCount; glyph++) {
        bool inSequences = false;
        for (;;) {
            if (at + 2 > bytes.size()) return false;
            uint16_t entry = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
            at += 2;
            if (entry == psf1Separator) break;
            // The flag holds until the separator, so everything after the first start mark is
            // skipped for this glyph.
            if (entry == psf1SequenceStart) inSequences = true;
            else if (!inSequences) noteCode(font, entry, glyph);
        }
    }
    return true;
}

// One UTF-8 character at bytes[at]; returns its length, 0 when it is broken.
size_t decodeUtf8(const std::vector<uint8_t>& bytes, size_t at, uint32_t& code) {
    // The caller must make sure that at is inside bytes; only the bytes after the first are
    // checked here.
    uint8_t lead = bytes[at];
    size_t length = lead < 0x80             ? 1
                    : (lead & 0xE0) == 0xC0 ? 2
                    : (lead & 0xF0) == 0xE0 ? 3
                    : (lead & 0xF8) == 0xF0 ? 4
                                            : 0;
    if (length == 0 || at + length > bytes.size()) return 0;
    // The shift leaves just the lead byte's value bits. For E2 94 80 the length is 3 and the mask
    // 0x0F, which gives 2, then 0x94, then 0x2500.
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; i++) {
        if ((bytes[at + i] & 0xC0) != 0x80) return 0;
        code = code << 6 | (bytes[at + i] & 0x3F);
    }
    return length;
}

bool readPsf2Table(const std::vector<uint8_t>& bytes, size_t at, PsfFont& font) {
    for (int glyph = 0; glyph < font.glyphCount; glyph++) {
        bool inSequences = false;
        for (;;) {
            if (at >= bytes.size()) return false;
            uint8_t byte = bytes[at];
            // Both marks are tested before decoding, because decodeUtf8 takes 0xFF and 0xFE for
            // broken characters and the table would be refused.
            if (byte == psf2Separator) {
                at++;
                break;
            }
            if (byte == psf2SequenceStart) {
                inSequences = true;
                at++;
                continue;
            }
            uint32_t code;
            size_t length = decodeUtf8(bytes, at, code);
            if (length == 0) return false;
            if (!inSequences) noteCode(font, code, glyph);
            at += length;
        }
    }
    return true;
}

bool parsePsf1(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error) {
    if (bytes.size() < psf1HeaderSize) {
        error = "the PSF1 header is cut short";
        return false;
    }
    int mode = bytes[2];
    font.width = 8;
    font.height = bytes[3];
    font.bytesPerRow = 1;
    font.glyphCount = mode & psf1Has512 ? 512 : 256;
    size_t glyphBytes = static_cast<size_t>(font.glyphCount) * static_cast<size_t>(font.height);
    // A height of 0 would make glyphBytes 0 and pass the size test, so it is refused by itself.
    // With 256 glyphs of 16 rows the file needs at least 4 + 4096 bytes.
    if (font.height == 0 || bytes.size() < psf1HeaderSize + glyphBytes) {
        error = "the glyphs are cut short";
        return false;
    }
    font.bitmaps.assign(bytes.begin() + psf1HeaderSize,
                        bytes.begin() + static_cast<std::ptrdiff_t>(psf1HeaderSize + glyphBytes));
    // Either bit means that a table follows the glyphs.
    font.hasUnicodeTable = mode & (psf1HasTable | psf1HasSequences);
    if (font.hasUnicodeTable && !readPsf1Table(bytes, psf1HeaderSize + glyphBytes, font)) {
        error = "the Unicode table is cut short";
        return false;
    }
    return true;
}

bool parsePsf2(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error) {
    if (bytes.size() < psf2HeaderSize) {
        error = "the PSF2 header is cut short";
        return false;
    }
    // The glyphs start where the header says it ends, not at byte 32, so a longer header is
    // skipped over.
    uint32_t headerSize = little32(&bytes[8]);
    uint32_t flags = little32(&bytes[12]);
    uint32_t count = little32(&bytes[16]);
    uint32_t glyphSize = little32(&bytes[20]);
    uint32_t height = little32(&bytes[24]);
    uint32_t width = little32(&bytes[28]);
    // Sizes far beyond any console font are damage, and must not overflow.
    if (width == 0 || height == 0 || width > 64 || height > 256 || count == 0 || count > 65536 ||
        glyphSize != height * ((width + 7) / 8) || headerSize < psf2HeaderSize) {
        error = "the PSF2 header is not a font's";
        return false;
    }
    // The limits above keep this to 65536 * 256 * 8 = 134217728 bytes at most, which a 32-bit
    // size_t still holds.
    size_t glyphBytes = static_cast<size_t>(count) * glyphSize;
    // The header size is compared first, as the subtraction would otherwise wrap round to a huge
    // number and let the glyph test pass.
    if (headerSize > bytes.size() || bytes.size() - headerSize < glyphBytes) {
        error = "the glyphs are cut short";
        return false;
    }
    font.width = static_cast<int>(width);
    font.height = static_cast<int>(height);
    font.bytesPerRow = static_cast<int>((width + 7) / 8);
    font.glyphCount = static_cast<int>(count);
    font.bitmaps.assign(bytes.begin() + headerSize,
                        bytes.begin() + static_cast<std::ptrdiff_t>(headerSize + glyphBytes));
    font.hasUnicodeTable = flags & psf2HasTable;
    if (font.hasUnicodeTable && !readPsf2Table(bytes, headerSize + glyphBytes, font)) {
        error = "the Unicode table is damaged or cut short";
        return false;
    }
    return true;
}

}  // namespace

bool parsePsfFont(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error) {
    // Emptied first, since noteCode never replaces a code point left from an earlier font. After a
    // failure font may hold part of what was read.
    font = PsfFont{};
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), psf2Magic, 4) == 0) return parsePsf2(bytes, font, error);
    if (bytes.size() >= 2 && std::memcmp(bytes.data(), psf1Magic, 2) == 0) return parsePsf1(bytes, font, error);
    error = "not a PSF font";
    return false;
}

bool readPsfBytes(const std::string& fileBytes, PsfFont& font, std::string& error) {
    const auto* in = reinterpret_cast<const uint8_t*>(fileBytes.data());
    const bool gzip = fileBytes.size() >= 2 && in[0] == 0x1f && in[1] == 0x8b;
    if (!gzip) return parsePsfFont(std::vector<uint8_t>(in, in + fileBytes.size()), font, error);
    // Unpacked no further than any console font goes: a small file must
    // not unpack into gigabytes.
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        error = "cannot unpack it";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(fileBytes.size());
    std::vector<uint8_t> bytes;
    uint8_t buffer[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // Appended before result is looked at, because the last call can return Z_STREAM_END
        // together with data. What avail_out has left is the unused part of the buffer.
        bytes.insert(bytes.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        // Tested on every round, so bytes passes the limit by one buffer at most before unpacking
        // stops. The stream must be ended on this way out too.
        if (bytes.size() > psfFontLimit) {
            inflateEnd(&stream);
            error = "it unpacks to more than " + std::to_string(psfFontLimit) + " bytes, more than any font";
            return false;
        }
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    inflateEnd(&stream);
    // Input that stops early ends the loop with Z_BUF_ERROR and damage with another error, so only
    // a stream unpacked to its end goes on to the parser.
    if (result != Z_STREAM_END) {
        error = "its compressed data is damaged";
        return false;
    }
    return parsePsfFont(bytes, font, error);
}

bool readPsfFile(const std::string& path, PsfFont& font, std::string& error) {
    const FileBytes file = readRegularFile(path, psfFileLimit);
    if (!file.ok) {
        // A system error number gives the system's own text; otherwise the reader's description of
        // the problem is used.
        error = file.openError != 0 ? std::strerror(file.openError) : "it " + file.problem;
        return false;
    }
    return readPsfBytes(file.bytes, font, error);
}

bool vgaGlyphsFromFont(const PsfFont& font, VgaGlyphs& glyphs, std::string& error) {
    if (font.width != 8 || font.height != 16) {
        error =
            "the font is " + std::to_string(font.width) + "x" + std::to_string(font.height) + ", not the VGA's 8x16";
        return false;
    }
    auto replacement = font.glyphOfCode.find(0xFFFD);
    for (int code = 0; code < 256; code++) {
        // The code itself is the glyph number when the font has no table, and also when the table
        // has neither the character nor U+FFFD. With a table, 0xC4 is looked up as U+2500.
        int glyph = code;
        if (font.hasUnicodeTable) {
            auto found = font.glyphOfCode.find(cp437ToUnicode(static_cast<uint8_t>(code)));
            if (found != font.glyphOfCode.end()) glyph = found->second;
            else if (replacement != font.glyphOfCode.end()) glyph = replacement->second;
        }
        // A PSF2 font may have fewer than 256 glyphs: with 128, code 200 would read past the
        // bitmaps. Glyph 0 exists in every parsed font, as a count of 0 is refused.
        if (glyph >= font.glyphCount) glyph = 0;
        // At 8 pixels wide a row is one byte, so a glyph takes 16 bytes and glyph 3 starts at byte
        // 48.
        std::memcpy(glyphs.rows[code], &font.bitmaps[static_cast<size_t>(glyph) * 16], 16);
    }
    return true;
}
