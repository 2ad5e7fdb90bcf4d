/*
 * Walks a TrueType file's bytes ahead of the rasteriser and reports the first thing found that
 * would send it outside the data or past its 16-bit points. Check goes from the table directory
 * through the required tables, glyph locations, character map and outlines to kerning; an empty
 * string means no problem was found. The order matters: the readers U8 to U32 test no bounds
 * themselves, so each step relies on ranges proved before it, and the glyph checks need the count,
 * glyf and loca that Check stores on the way.
 */
#include "engine/render/truetype_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace engine {

namespace {

// The rasteriser's points are 16-bit; a deeper or bigger composite is refused.
constexpr int kMaxCompositeDepth = 16;
// The largest value a signed 16-bit point can hold.
constexpr int64_t kMaxCoordinate = 32767;
// Applied to a composite's running totals, where a part used twice counts twice.
constexpr int64_t kMaxGlyphVertices = 1 << 16;
// The rasteriser walks a composite's parts afresh for every use of them.
constexpr int64_t kMaxGlyphParts = 1 << 16;

// Offsets count from the start of the file, also for a font inside a collection.
struct Table {
    size_t offset = 0, length = 0;
    size_t end() const { return offset + length; }
};

class Checker {
public:
    // Keeps only a view, so the caller's bytes must outlive Run.
    explicit Checker(std::span<const uint8_t> b) : _b(b) {}

    // Offset and glyph count are filled in even when Check fails; they then hold what had been
    // read by that point, such as 0 glyphs if maxp was never reached.
    TrueTypeCheck Run() {
        TrueTypeCheck out;
        out.problem = Check();
        out.fontOffset = static_cast<int>(_start);
        out.numGlyphs = static_cast<int>(_numGlyphs);
        return out;
    }

private:
    std::span<const uint8_t> _b;
    // Where the table directory begins: 0 for a plain font, further in for a collection.
    size_t _start = 0;
    size_t _numGlyphs = 0;
    Table _glyf, _loca;
    bool _longLoca = false;
    // Per glyph: the largest coordinate magnitude and vertex count of its outline, once known.
    struct Outline {
        // One part is the glyph itself.
        int64_t extent = 0, vertices = 0, parts = 1;
    };
    // Empty until the glyph has passed, so a part shared by many composites is walked only once.
    std::vector<std::optional<Outline>> _outlines;
    // Set while a composite's parts are being walked; meeting a marked glyph again means a loop.
    std::vector<char> _visiting;

    // Subtracts rather than adds, so that a huge length from the file cannot wrap around and seem
    // to fit. `end` is a file position, not a length.
    bool Inside(size_t offset, size_t length, size_t end) const {
        return offset <= end && length <= end - offset && end <= _b.size();
    }
    uint32_t U8(size_t p) const { return _b[p]; }
    // Font files are big-endian. Callers must have proved that both bytes exist.
    uint32_t U16(size_t p) const { return (uint32_t{_b[p]} << 8) | _b[p + 1]; }
    // The cast brings back the sign: bytes FF FE read as 65534 and become -2.
    int32_t S16(size_t p) const { return static_cast<int16_t>(U16(p)); }
    uint32_t U32(size_t p) const { return (U16(p) << 16) | U16(p + 2); }

    // Relies on Check having bounded the whole directory first. An absent table gives nullopt,
    // which for optional tables is no error.
    std::optional<Table> Find(const char* tag) const {
        const size_t tables = U16(_start + 4);
        // The rasteriser takes the first entry with the tag.
        for (size_t i = 0; i < tables; ++i) {
            const size_t rec = _start + 12 + i * 16;
            if (std::equal(tag, tag + 4, _b.begin() + static_cast<std::ptrdiff_t>(rec)))
                return Table{U32(rec + 8), U32(rec + 12)};
        }
        return std::nullopt;
    }

    std::string Check() {
        if (_b.size() < 12)
            return "too short for a font";
        if (std::equal(_b.begin(), _b.begin() + 4, "ttcf")) {
            if (_b.size() < 16 || (U32(4) != 0x00010000 && U32(4) != 0x00020000) || U32(8) == 0)
                return "a damaged font collection header";
            // Only the first font of a collection is checked. Its offset comes from the file, so
            // it is bounded before anything is read there.
            _start = U32(12);
        }
        if (!Inside(_start, 12, _b.size()))
            return "the table directory lies outside the file";
        const uint32_t version = U32(_start);
        if (version != 0x00010000 && version != 0x74727565 /* true */) {
            if (version == 0x4F54544F /* OTTO */)
                return "only TrueType outlines are read, not CFF";
            return "not a TrueType font";
        }
        const size_t tables = U16(_start + 4);
        if (tables == 0 || !Inside(_start + 12, tables * 16, _b.size()))
            return "the table directory lies outside the file";
        // Covers tables that are not read as well. From here on, a check that stays within a
        // table's end() also stays within the file.
        for (size_t i = 0; i < tables; ++i) {
            const size_t rec = _start + 12 + i * 16;
            if (!Inside(U32(rec + 8), U32(rec + 12), _b.size()))
                return "a table lies outside the file";
        }
        const auto head = Find("head"), hhea = Find("hhea"), hmtx = Find("hmtx"),
                   maxp = Find("maxp"), cmap = Find("cmap"), glyf = Find("glyf"),
                   loca = Find("loca");
        if (!glyf && Find("CFF "))
            return "only TrueType outlines are read, not CFF";
        if (!head || !hhea || !hmtx || !maxp || !cmap || !glyf || !loca)
            return "a required table (head, hhea, hmtx, maxp, cmap, glyf, loca) is missing";
        // Long enough for the fields read directly below: head at 50, hhea at 34 and maxp at 4,
        // two bytes each.
        if (head->length < 54 || hhea->length < 36 || maxp->length < 6)
            return "the head, hhea or maxp table is too short";
        const uint32_t unitsPerEm = U16(head->offset + 18);
        if (unitsPerEm < 16 || unitsPerEm > 16384)
            return fmt::format("{} units per em (16 to 16384 allowed)", unitsPerEm);
        const uint32_t locaFormat = U16(head->offset + 50);
        if (locaFormat > 1)
            return "an unknown glyph location format";
        _longLoca = locaFormat == 1;
        _numGlyphs = U16(maxp->offset + 4);
        if (_numGlyphs == 0)
            return "the font has no glyphs";
        const size_t longMetrics = U16(hhea->offset + 34);
        if (longMetrics == 0 || longMetrics > _numGlyphs)
            return "the horizontal metrics count is out of range";
        // Glyphs with full metrics take 4 bytes and the rest 2: 100 glyphs with 60 full ones need
        // 240 + 80 = 320. The subtraction cannot go below zero because the count was checked just
        // above.
        if (hmtx->length < 4 * longMetrics + 2 * (_numGlyphs - longMetrics))
            return "the hmtx table is too short for its glyphs";
        // Both must be stored before CheckLocations runs, and that must pass before CheckGlyph
        // cuts glyphs out of glyf.
        _glyf = *glyf;
        _loca = *loca;
        if (std::string bad = CheckLocations(); !bad.empty())
            return bad;
        if (std::string bad = CheckCmap(*cmap); !bad.empty())
            return "cmap: " + bad;
        _outlines.assign(_numGlyphs, std::nullopt);
        _visiting.assign(_numGlyphs, 0);
        for (size_t g = 0; g < _numGlyphs; ++g)
            if (std::string bad = CheckGlyph(g, 0); !bad.empty())
                return fmt::format("glyph {}: {}", g, bad);
        // Kerning comes from GPOS when the font has one, otherwise from kern.
        if (const auto gpos = Find("GPOS")) {
            if (std::string bad = CheckGpos(*gpos); !bad.empty())
                return "GPOS: " + bad;
        } else if (const auto kern = Find("kern")) {
            if (std::string bad = CheckKern(*kern); !bad.empty())
                return "kern: " + bad;
        }
        return "";
    }

    // The short format stores half the offset, so a stored 150 means byte 300. The result is
    // relative to the glyf table.
    size_t Location(size_t g) const {
        return _longLoca ? U32(_loca.offset + 4 * g) : 2 * size_t{U16(_loca.offset + 2 * g)};
    }

    std::string CheckLocations() const {
        // One entry more than there are glyphs, because each glyph ends where the next begins and
        // the last needs an end too.
        if (_loca.length < (_numGlyphs + 1) * (_longLoca ? 4 : 2))
            return "the loca table is too short for its glyphs";
        for (size_t g = 0; g < _numGlyphs; ++g) {
            const size_t a = Location(g), b = Location(g + 1);
            if (a > b || b > _glyf.length)
                return fmt::format("glyph {} lies outside the glyf table", g);
        }
        return "";
    }

    std::string CheckCmap(const Table& cmap) const {
        if (cmap.length < 4)
            return "too short";
        const size_t records = U16(cmap.offset + 2);
        // Checked before the loop so that every 8-byte record can be read without a test of its
        // own.
        if (4 + records * 8 > cmap.length)
            return "the encoding records run past the table";
        // The rasteriser takes the last Unicode encoding it knows.
        std::optional<size_t> chosen;
        for (size_t i = 0; i < records; ++i) {
            const size_t rec = cmap.offset + 4 + 8 * i;
            const uint32_t platform = U16(rec), encoding = U16(rec + 2);
            if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0)
                chosen = U32(rec + 4);
        }
        if (!chosen)
            return "no Unicode character map";
        // The offset is relative to the cmap table. Four bytes must remain, enough for the format
        // and the length field that format 0 reads next.
        if (*chosen > cmap.length || cmap.length - *chosen < 4)
            return "the character map lies outside the table";
        const size_t sub = cmap.offset + *chosen, end = cmap.end();
        const uint32_t format = U16(sub);
        switch (format) {
            case 0:
                return Inside(sub, U16(sub + 2), end) ? "" : "format 0 runs past the table";
            case 6:
                // The first test proves that the count at byte 8 can be read; only then does the
                // second use it. Formats 12 and 13 follow the same pattern.
                if (!Inside(sub, 10, end) || !Inside(sub, 10 + 2 * size_t{U16(sub + 8)}, end))
                    return "format 6 runs past the table";
                return "";
            case 4:
                return CheckCmap4(sub, end);
            case 12:
            case 13:
                // The count is a full 32-bit number, so it is multiplied in 64 bits; in 32 bits a
                // large one would wrap and pass.
                if (!Inside(sub, 16, end) || !Inside(sub, 16 + 12 * uint64_t{U32(sub + 12)}, end))
                    return fmt::format("format {} runs past the table", format);
                return "";
            default:
                return fmt::format("character map format {} is not read", format);
        }
    }

    std::string CheckCmap4(size_t sub, size_t end) const {
        if (!Inside(sub, 14, end))
            return "format 4 runs past the table";
        // The file stores these doubled. A table of 39 segments holds 78, 64 and 14, giving 39, 32
        // and 7, and 7 + 32 just fits.
        const size_t segments = U16(sub + 6) >> 1, searchRange = U16(sub + 8) >> 1,
                     rangeShift = U16(sub + 12) >> 1;
        // A 14-byte header, four arrays of two bytes per segment and two bytes of padding after
        // the first array.
        if (segments == 0 || !Inside(sub, 16 + 8 * segments, end))
            return "format 4 runs past the table";
        // The binary search steps by the file's own search range and shift.
        if (rangeShift >= segments || rangeShift + searchRange > segments)
            return "format 4 search values do not fit its segments";
        for (size_t i = 0; i < segments; ++i) {
            const uint32_t last = U16(sub + 14 + 2 * i);
            const uint32_t first = U16(sub + 16 + 2 * segments + 2 * i);
            const size_t rangeOffsetAt = sub + 16 + 6 * segments + 2 * i;
            const uint32_t rangeOffset = U16(rangeOffsetAt);
            // Without a range offset the segment has no glyph array to read, and a reversed range
            // matches no character.
            if (rangeOffset == 0 || first > last)
                continue;
            // The offset counts from the position of its own entry. A segment for characters 65 to
            // 90 needs 26 entries, so 52 bytes from there.
            if (!Inside(rangeOffsetAt + rangeOffset, 2 * size_t{last - first + 1}, _b.size()))
                return fmt::format("format 4 segment {} maps outside the file", i);
        }
        return "";
    }

    // Checks the outline of glyph g (and, for a composite, its parts) and records its extent.
    std::string CheckGlyph(size_t g, int depth) {
        if (_outlines[g])
            return "";
        if (_visiting[g])
            return "a composite glyph contains itself";
        if (depth > kMaxCompositeDepth)
            return "composite glyphs nest too deep";
        const size_t begin = _glyf.offset + Location(g), end = _glyf.offset + Location(g + 1);
        Outline outline;
        // A glyph without an outline, such as a space, is valid. Its default record is still
        // stored, as a composite may use it as a part.
        if (begin == end) {
            _outlines[g] = outline;
            return "";
        }
        if (end - begin < 10)
            return "too short for a glyph header";
        // The sign selects the kind: positive is a simple outline, negative a composite. Zero
        // falls through both branches and is recorded as empty.
        const int32_t contours = S16(begin);
        if (contours > 0) {
            if (std::string bad = CheckSimple(begin, end, contours, outline); !bad.empty())
                return bad;
        } else if (contours < 0) {
            _visiting[g] = 1;
            // The result is held rather than returned at once, so that the mark is cleared on
            // failure too.
            std::string bad = CheckComposite(begin, end, depth, outline);
            _visiting[g] = 0;
            if (!bad.empty())
                return bad;
        }
        // Reached only on success, which lets CheckComposite dereference a part's record once its
        // check returns an empty string.
        _outlines[g] = outline;
        return "";
    }

    std::string CheckSimple(size_t begin, size_t end, int32_t contours, Outline& out) const {
        size_t p = begin + 10;
        // The two extra bytes are the instruction length read after the contour ends.
        if (!Inside(p, 2 * size_t(contours) + 2, end))
            return "the contour ends run past the glyph";
        // Contour ends are point indices, so the last one plus one is the total: contours ending
        // at 3 and 7 make 8 points. The caller passes only positive contour counts.
        const size_t points = size_t{U16(p + 2 * size_t(contours - 1))} + 1;
        p += 2 * size_t(contours);
        const size_t instructions = U16(p);
        p += 2;
        if (!Inside(p, instructions, end))
            return "the instructions run past the glyph";
        p += instructions;
        // Flags, with repeats, then the x and y deltas they describe.
        std::vector<uint8_t> flags(points);
        for (size_t i = 0; i < points;) {
            if (p >= end)
                return "the point flags run past the glyph";
            const uint8_t f = _b[p++];
            size_t repeat = 0;
            // Bit 8 says that the next byte holds the number of further copies: a 3 there makes
            // four equal flags. Copies beyond the point count are dropped, so the vector is never
            // overrun.
            if (f & 8) {
                if (p >= end)
                    return "the point flags run past the glyph";
                repeat = _b[p++];
            }
            for (size_t r = 0; r <= repeat && i < points; ++r)
                flags[i++] = f;
        }
        // All x deltas come first, then all y deltas, so `p` runs on from one axis to the other
        // while the position restarts at 0.
        for (int axis = 0; axis < 2; ++axis) {
            const uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
            int64_t at = 0;
            for (size_t i = 0; i < points; ++i) {
                // A short delta is one byte with sameBit as its sign: byte 5 gives +5 when it is
                // set and -5 when not. Without shortBit, a set sameBit means no movement and takes
                // no bytes; otherwise a signed 16-bit delta follows.
                if (flags[i] & shortBit) {
                    if (p >= end)
                        return "the coordinates run past the glyph";
                    at += (flags[i] & sameBit) ? _b[p] : -int64_t{_b[p]};
                    p += 1;
                } else if (!(flags[i] & sameBit)) {
                    if (p + 2 > end)
                        return "the coordinates run past the glyph";
                    at += S16(p);
                    p += 2;
                }
                if (std::abs(at) > kMaxCoordinate)
                    return "a point lies outside the 16-bit coordinate range";
                // One number serves both axes, which is coarser but enough for the bound in
                // CheckComposite.
                out.extent = std::max(out.extent, std::abs(at));
            }
        }
        // Allows two vertices per contour beyond its points: 8 points in 2 contours count as 12.
        out.vertices = static_cast<int64_t>(points) + 2 * contours;
        return "";
    }

    std::string CheckComposite(size_t begin, size_t end, int depth, Outline& out) {
        size_t p = begin + 10;
        for (bool more = true; more;) {
            if (p + 4 > end)
                return "a component runs past the glyph";
            const uint32_t flags = U16(p), part = U16(p + 2);
            p += 4;
            // Components placed by matching points are not read by the rasteriser.
            if (!(flags & 2))
                return "a component placed by point numbers";
            const size_t argBytes = (flags & 1) ? 4 : 2;
            // Tested in the same order as the matrix is read below, so the size agrees with what
            // is read if several scale bits are set.
            const size_t scaleBytes = (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
            if (p + argBytes + scaleBytes > end)
                return "a component runs past the glyph";
            int64_t dx, dy;
            if (flags & 1) {
                dx = S16(p), dy = S16(p + 2);
            } else {
                // Byte-sized offsets are signed too: FE means -2.
                dx = static_cast<int8_t>(_b[p]), dy = static_cast<int8_t>(_b[p + 1]);
            }
            p += argBytes;
            // Starts as the identity, which a component without scale bits keeps.
            double a = 1, b = 0, c = 0, d = 1;
            if (flags & 8) {
                // Scales are fixed point with 14 fraction bits: 8192 stands for 0.5.
                a = d = S16(p) / 16384.0;
            } else if (flags & 64) {
                a = S16(p) / 16384.0, d = S16(p + 2) / 16384.0;
            } else if (flags & 128) {
                a = S16(p) / 16384.0, b = S16(p + 2) / 16384.0, c = S16(p + 4) / 16384.0,
                d = S16(p + 6) / 16384.0;
            }
            p += scaleBytes;
            // Set before the `continue` below; otherwise skipping an unknown part would leave the
            // loop with a stale answer.
            more = (flags & 32) != 0;
            // A component counts once here and again through its own parts, so a glyph made of two
            // simple ones totals 1 + 2 * (1 + 1) = 5.
            out.parts += 1;
            if (part >= _numGlyphs)
                continue;  // drawn as nothing
            if (std::string bad = CheckGlyph(part, depth + 1); !bad.empty())
                return bad;
            const Outline& inner = *_outlines[part];
            // The rasteriser maps each point through the matrix, scaled by the column lengths,
            // and stores it in 16 bits again.
            const double m = std::sqrt(a * a + b * b), n = std::sqrt(c * c + d * d);
            const double e = static_cast<double>(inner.extent);
            // An upper bound, taking every term at its worst sign. At scale 0.5, with extent 1000
            // and dx 100, it is 0.5 * (500 + 100) = 300.
            const double x = m * ((std::abs(a) + std::abs(c)) * e + std::abs(double(dx)));
            const double y = n * ((std::abs(b) + std::abs(d)) * e + std::abs(double(dy)));
            if (x > kMaxCoordinate || y > kMaxCoordinate)
                return "a component lies outside the 16-bit coordinate range";
            // Rounded up so that a composite built on this one never starts from too small an
            // extent.
            out.extent = std::max(out.extent, static_cast<int64_t>(std::ceil(std::max(x, y))));
            out.vertices += inner.vertices;
            out.parts += inner.parts;
            if (out.vertices > kMaxGlyphVertices || out.parts > kMaxGlyphParts)
                return "too many points or parts once its components are put together";
        }
        return "";
    }

    std::string CheckKern(const Table& kern) const {
        if (kern.length < 10)
            return "too short";
        // Only the first subtable is looked at; a kern table of another kind passes, as nothing of
        // it will be read.
        if (U16(kern.offset + 2) < 1 || U16(kern.offset + 8) != 1)
            return "";  // not a format the rasteriser reads: ignored
        // The length test comes first because the count sits in bytes 10 and 11. Pairs take 6
        // bytes after an 18-byte header, so 100 pairs need 618.
        if (kern.length < 12 || 18 + 6 * size_t{U16(kern.offset + 10)} > kern.length)
            return "the pairs run past the table";
        return "";
    }

    // The coverage table at `at`; the largest index it can give, or nothing when it gives none.
    std::string CheckCoverage(size_t at, size_t end, int64_t& maxIndex) const {
        // Stays -1 for an unknown format or an empty table, which CheckGpos takes as covering
        // nothing.
        maxIndex = -1;
        if (!Inside(at, 4, end))
            return "a coverage table runs past the table";
        const uint32_t format = U16(at), count = U16(at + 2);
        if (format == 1) {
            if (!Inside(at, 4 + 2 * size_t{count}, end))
                return "a coverage table runs past the table";
            maxIndex = int64_t{count} - 1;
        } else if (format == 2) {
            if (!Inside(at, 4 + 6 * size_t{count}, end))
                return "a coverage table runs past the table";
            for (size_t r = 0; r < count; ++r) {
                const size_t rec = at + 4 + 6 * r;
                const int64_t first = U16(rec), last = U16(rec + 2), index = U16(rec + 4);
                // A range of glyphs 10 to 14 whose first index is 3 reaches index 7. Reversed
                // ranges cover no glyph and are passed over.
                if (last >= first)
                    maxIndex = std::max(maxIndex, index + last - first);
            }
        }
        return "";
    }

    // Format 1 lists 2-byte classes after 6 bytes, format 2 lists 6-byte ranges after 4. Other
    // formats pass without further reading.
    std::string CheckClassDef(size_t at, size_t end) const {
        if (!Inside(at, 2, end))
            return "a class table runs past the table";
        const uint32_t format = U16(at);
        if (format == 1) {
            if (!Inside(at, 6, end) || !Inside(at, 6 + 2 * size_t{U16(at + 4)}, end))
                return "a class table runs past the table";
        } else if (format == 2) {
            if (!Inside(at, 4, end) || !Inside(at, 4 + 6 * size_t{U16(at + 2)}, end))
                return "a class table runs past the table";
        }
        return "";
    }

    std::string CheckGpos(const Table& gpos) const {
        const size_t base = gpos.offset, end = gpos.end();
        if (gpos.length < 10)
            return "too short";
        if (U16(base) != 1 || U16(base + 2) != 0)
            return "";  // a version the rasteriser ignores
        const size_t list = base + U16(base + 8);
        if (!Inside(list, 2, end) || !Inside(list, 2 + 2 * size_t{U16(list)}, end))
            return "the lookup list runs past the table";
        for (size_t i = 0, lookups = U16(list); i < lookups; ++i) {
            // Offsets nest: a lookup counts from the list, a subtable from its lookup, and
            // coverage, pair sets and class tables from the subtable. Each target is bounded
            // before it is read.
            const size_t lookup = list + U16(list + 2 + 2 * i);
            if (!Inside(lookup, 6, end))
                return "a lookup runs past the table";
            if (U16(lookup) != 2)
                continue;  // only pair adjustments are read
            const size_t subtables = U16(lookup + 4);
            if (!Inside(lookup, 6 + 2 * subtables, end))
                return "a lookup runs past the table";
            for (size_t s = 0; s < subtables; ++s) {
                const size_t t = lookup + U16(lookup + 6 + 2 * s);
                if (!Inside(t, 4, end))
                    return "a pair adjustment runs past the table";
                int64_t maxIndex = -1;
                if (std::string bad = CheckCoverage(t + U16(t + 2), end, maxIndex); !bad.empty())
                    return bad;
                if (maxIndex < 0)
                    continue;  // covers nothing: read no further
                const uint32_t format = U16(t);
                if (format != 1 && format != 2)
                    continue;
                if (!Inside(t, 8, end))
                    return "a pair adjustment runs past the table";
                // Past this point a pair carries a single 16-bit value, which is why pair set
                // records take 4 bytes and class values 2.
                if (U16(t + 4) != 4 || U16(t + 6) != 0)
                    continue;  // value formats the rasteriser ignores
                if (format == 1) {
                    if (!Inside(t, 10, end))
                        return "a pair adjustment runs past the table";
                    // Coverage indices start at 0, so 5 sets allow a largest index of 4.
                    const size_t sets = U16(t + 8);
                    // The pair set of a covered glyph is looked up before its index is checked.
                    if (maxIndex >= static_cast<int64_t>(sets) || !Inside(t, 10 + 2 * sets, end))
                        return "the pair sets do not match the coverage";
                    for (size_t k = 0; k < sets; ++k) {
                        const size_t set = t + U16(t + 10 + 2 * k);
                        if (!Inside(set, 2, end) || !Inside(set, 2 + 4 * size_t{U16(set)}, end))
                            return "a pair set runs past the table";
                    }
                } else {
                    if (!Inside(t, 16, end))
                        return "a pair adjustment runs past the table";
                    if (std::string bad = CheckClassDef(t + U16(t + 8), end); !bad.empty())
                        return bad;
                    if (std::string bad = CheckClassDef(t + U16(t + 10), end); !bad.empty())
                        return bad;
                    // One value for each pairing of a first and a second class: 10 by 12 classes
                    // need 240 bytes after the 16-byte header.
                    const size_t records = size_t{U16(t + 12)} * U16(t + 14);
                    if (!Inside(t, 16 + 2 * records, end))
                        return "the class pair values run past the table";
                }
            }
        }
        return "";
    }
};

}  // namespace

TrueTypeCheck CheckTrueType(std::span<const uint8_t> bytes) {
    return Checker(bytes).Run();
}

}  // namespace engine
