#pragma once
// What readers make of a page's content, read once before the stamp is put
// after it: the graphic states (q) the content leaves open, and whether
// readers draw the content to its end.
//
// Tokens are read as poppler reads them: a number ends where anything but
// its digits and one point follows ("50re" is 50 and re, "50-50" two
// numbers), except a minus sign after the point, which is passed over
// ("5.-5" is one number); true, false and null are operands; an array or a
// dictionary counts as one operand, and nothing inside it (a q or a Q
// neither) is an operator. Inline-image data is passed over as poppler
// passes over it: where its dictionary gives the size of data that is not
// compressed, that many bytes and then up to the first "EI"; else up to an
// "EI" between white space and a delimiter.
//
// Graphic states: how many q the content leaves open at its end, and how far
// below its starting depth a surplus Q takes it. The depths saturate at
// plus or minus kLimit, so that no content can overflow them.
//
// Marked-content sections: how many (BMC or BDC) the content leaves open
// at its end; an EMC that closes none is passed over, as readers pass over
// it. A section left open on a layer that is off hides what follows it.
//
// Readers do not draw what follows the content (the stamp) when the content
// ends inside a string, an array, a dictionary or an inline image (what
// follows becomes part of it), nor past an operator given fewer operands
// than it takes (poppler stops drawing the page there).
//
// Fed in chunks of any size, and read in one pass.

#include <cstddef>
#include <cstdint>
#include <string_view>

class ContentScanner
{
public:
    enum Fault : unsigned char {
        None,
        Unfinished,       // the content ends inside a string, array, dictionary or inline image
        MissingOperands,  // an operator has fewer operands than it takes
        Unreadable,       // (set by the content's reader) the content cannot be decoded
    };

    void feed(const unsigned char* data, size_t len);
    void feed(std::string_view text) { feed(reinterpret_cast<const unsigned char*>(text.data()), text.size()); }
    // Ends the last token; call once after the last feed.
    void finish();
    // Takes in a finished run of content that follows this one but was read
    // on its own: its graphic states add to these; a token this one leaves
    // open makes the whole unsure, taken as unfinished; else the first
    // fault of the two holds.
    void append(const ContentScanner& run);

    static constexpr int kLimit = 1 << 30;

    // Depth at the end (q minus Q, surplus Q included).
    int finalDepth() const { return m_q; }
    // Lowest depth reached (0 or below: a surplus Q makes it negative).
    int minDepth() const { return m_qMin; }
    // Marked-content sections open at the end (at most kLimit).
    int openSections() const { return m_sections; }
    // The first reason found why readers do not draw what follows the
    // content; None when they do.
    Fault fault() const { return m_fault; }

    // Operands the standard operator `op` takes; -1 for any other token and
    // for the operators that take a varying number (sc, scn, SC, SCN).
    static int operandsOf(std::string_view op);

    // How the content is read: blocks of common tokens many bytes at a time,
    // their bytes classified 32 at a time (Wide, AVX2) or 16 at a time
    // (Narrow, SSE2), the rest token by token; or all of it token by token
    // (Tokens). Every way gives the same verdict. Best, the default, is Wide
    // where the processor can, else Narrow; the tests choose each in turn to
    // compare them. Wide where the processor cannot is Narrow.
    enum class Reading : unsigned char { Best, Wide, Narrow, Tokens };
    void setReading(Reading reading) { m_reading = reading; }
    // Whether this processor reads the Wide way.
    static bool canReadWide();

private:
    enum State : unsigned char {
        Normal,
        Comment,
        String,
        Hex,
        AfterLess,
        AfterGreater,
        Name,
        Number,
        Word,
        ImageData,   // inline-image data of a size not known: up to an "EI" between white space and a delimiter
        ImageBytes,  // inline-image data of a known size
        ImageEnd,    // after them, up to the first "EI"
    };
    enum TokenKind : unsigned char { NameToken, NumberToken, WordToken, OtherToken };

    // What the dictionary of an inline image tells of the size of its data.
    struct InlineImage
    {
        int64_t width = 0;
        int64_t height = 0;
        int64_t bits = 0;
        int64_t components = 0;
        bool mask = false;
        bool unsure = false;      // a value that tells no size, a key twice, a filter
        bool wantsValue = false;  // a key was read, its value comes next
        unsigned char key = 0;    // the key being read
        unsigned seen = 0;        // keys read (a bit each)
    };

    void token(TokenKind kind, const unsigned char* p, size_t n);
    void operand() { token(OtherToken, nullptr, 0); }
    void word(const unsigned char* w, size_t n);
    void imageValue(TokenKind kind, const unsigned char* p, size_t n);
    void startImageData();
    void endHeldToken();
    void hold(const unsigned char* p, size_t n);
    size_t readTokens(const unsigned char* data, size_t i, size_t len);
    size_t readBlocks(const unsigned char* data, size_t i, size_t len);
    size_t readBlocksWide(const unsigned char* data, size_t i, size_t len);
    template <bool Wide>
    size_t readBlocksWith(const unsigned char* data, size_t i, size_t len);
    template <bool Wide>
    size_t readBlockWith(const unsigned char* data, size_t i);
    void operatorRead(int operands, unsigned action, int given);
    void act(unsigned action);
    void open(bool dictionary);
    void close(bool dictionary);
    void found(Fault fault)
    {
        if (m_fault == None)
            m_fault = fault;
    }

    Reading m_reading = Reading::Best;
    State m_state = Normal;
    Fault m_fault = None;
    bool m_escape = false;
    bool m_inImageDict = false;  // between BI and ID
    bool m_afterEI = false;      // data of a size not known: "EI" after white space just read
    bool m_afterE = false;       // after data of a known size: "E" just read
    bool m_numberHasPoint = false;
    int m_stringNesting = 0;
    int m_operands = 0;          // operands since the last operator (at most 64 counted)
    int m_depth = 0;             // arrays and dictionaries open
    uint64_t m_kinds = 0;        // bit d set: level d is a dictionary
    int m_q = 0;                 // graphic states: q minus Q
    int m_qMin = 0;
    int m_sections = 0;          // marked-content sections open
    int m_strayEnds = 0;         // EMCs that closed none (they close what a run before leaves open)
    unsigned char m_held[24] = {};  // the first bytes of a token that goes on in the next piece
    int m_heldLen = 0;
    unsigned m_window = 0;       // last bytes seen in inline-image data
    uint64_t m_dataLeft = 0;     // inline-image bytes still to pass
    InlineImage m_image;
};
