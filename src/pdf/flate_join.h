#pragma once
// Flate (zlib) streams joined without recompressing them. A page's own
// content, already compressed in the source, is copied into a new stream
// between a few bytes before it and the stamp after it: the deflate blocks are
// copied as they are, with the final-block mark of the last one cleared and
// the bit stream brought back to a byte boundary, and the check value of the
// whole is computed from those of the parts.
//
// FlateReader inflates a zlib stream once (to scan it) and records where its
// blocks end; FlateWriter writes the joined stream; TextPack keeps many short,
// similar texts compressed in little memory.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

// Where the deflate data of a zlib stream ends, as FlateReader found it.
struct FlateLayout
{
    size_t end = 0;          // bytes from the stream's start through the last byte holding deflate bits
    size_t finalByte = 0;    // byte holding the final block's final-block mark
    uint8_t finalMask = 0;   // that bit
    uint8_t spareBits = 0;   // unused high bits of byte end - 1
    uint32_t adler = 1;      // check value of the inflated data
    uint64_t length = 0;     // length of the inflated data
    size_t size = 0;         // size of the whole zlib stream read
};

class FlateReader
{
public:
    using Sink = std::function<void(const unsigned char*, size_t)>;
    FlateReader();
    ~FlateReader();
    FlateReader(const FlateReader&) = delete;
    FlateReader& operator=(const FlateReader&) = delete;

    enum Result {
        Complete,  // a whole, well-formed stream: `layout` is filled
        Partial,   // the data ends early; what there is was passed on
        Bad,       // not a zlib stream, damaged, a wrong check value or a preset dictionary
    };
    // Inflates `data` (one zlib stream) into `sink`.
    Result read(const unsigned char* data, size_t size, const Sink& sink, FlateLayout& layout);

private:
    z_stream m_z{};
    bool m_ok = false;
};

// A text compressed on its own, for FlateWriter to copy into many streams:
// raw deflate blocks that end on a byte boundary without a final mark.
struct PackedText
{
    std::string deflated;
    uint32_t adler = 1;   // check value of the text
    size_t length = 0;    // length of the text
};

class FlateWriter
{
public:
    using Sink = std::function<void(const unsigned char*, size_t)>;
    // A writer of one zlib stream to `sink`. The compressor state may be
    // shared by writers used one after the other.
    FlateWriter(z_stream& deflater, Sink sink);

    // Adds bytes, compressed here.
    void text(std::string_view bytes);
    void text(const unsigned char* data, size_t size)
    {
        text(std::string_view(reinterpret_cast<const char*>(data), size));
    }
    // Adds the content of the zlib stream `zlib` as read into `layout`,
    // copying its compressed blocks.
    void splice(const unsigned char* zlib, const FlateLayout& layout);
    // Adds a text compressed beforehand by packText, its blocks copied.
    void packed(const PackedText& text);
    // Adds bytes as they are (stored blocks): for a few bytes, cheaper than
    // compressing them, which costs the same for any short text.
    void plain(std::string_view bytes);
    // Ends the stream. False when compression failed.
    bool finish();

private:
    friend bool packText(z_stream& deflater, std::string_view text, PackedText& packed);
    void deflateSome(const unsigned char* data, size_t size, int flush);
    void endCompressed();

    z_stream& m_z;
    Sink m_sink;
    uLong m_adler;
    bool m_pending = false;  // text since the compressor was last reset
    bool m_failed = false;
};

// A raw deflate compressor of 4 KB window for FlateWriter; false when zlib
// cannot set it up.
bool initSmallDeflater(z_stream& z);

// Compresses `text` on its own with `deflater`, a compressor of
// initSmallDeflater (left reset); false when compression fails.
bool packText(z_stream& deflater, std::string_view text, PackedText& packed);

// Short texts kept compressed, each against the first one added (they are
// expected to look alike): a few dozen bytes each instead of a kilobyte.
class TextPack
{
public:
    TextPack();
    ~TextPack();
    TextPack(const TextPack&) = delete;
    TextPack& operator=(const TextPack&) = delete;

    struct Ref
    {
        uint32_t chunk = 0;
        uint32_t offset = 0;   // within the chunk
        uint32_t size = 0;     // compressed size
        uint32_t length = 0;   // text length
    };
    // Stores `text`; false when compression failed.
    bool add(std::string_view text, Ref& ref);
    // The text stored under `ref`; false when it cannot be read back.
    bool get(const Ref& ref, std::string& text);
    // Memory the texts take.
    size_t bytes() const;

private:
    std::string m_dictionary;
    std::vector<std::string> m_chunks;  // filled one after the other, never moved
    z_stream m_def{};
    z_stream m_inf{};
    bool m_defOk = false;
    bool m_infOk = false;
};
