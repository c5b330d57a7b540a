#pragma once
// Graphics-state balance of a content stream: how many q the content leaves
// open at its end, and how far below its starting depth a surplus Q takes it.
// Strings, comments, dictionaries and inline-image data are skipped, so only
// real q and Q operators count. Fed in chunks of any size. The depths
// saturate at plus or minus kLimit, so that no content can overflow them.

#include <cstddef>
#include <cstdint>
#include <string_view>

class ContentBalance
{
public:
    void feed(const unsigned char* data, size_t len);
    void feed(std::string_view text) { feed(reinterpret_cast<const unsigned char*>(text.data()), text.size()); }
    // Ends the last token; call once after the last feed.
    void finish();
    // Adds the counts of a finished run of content that follows this one.
    void append(const ContentBalance& run);

    static constexpr int kLimit = 1 << 30;

    // Depth at the end (q minus Q, surplus Q included).
    int finalDepth() const { return m_depth; }
    // Lowest depth reached (0 or below: a surplus Q makes it negative).
    int minDepth() const { return m_min; }

private:
    void endToken();

    enum State { Normal, Comment, String, Hex, AfterLess, InlineData };
    State m_state = Normal;
    int m_depth = 0;
    int m_min = 0;
    int m_stringNesting = 0;
    bool m_escape = false;
    char m_tok[3] = {0, 0, 0};  // first characters of the current regular token
    int m_tokLen = 0;
    bool m_inInlineDict = false;  // between BI and ID
    unsigned m_window = 0;        // last bytes seen in inline data
    int m_afterEI = 0;            // 1 when "EI" was just seen after white space
};

// Whether readers draw a page's content to its end, so that what is put
// after it (the stamp) is drawn too. They do not when the content ends
// inside a string, an array, a dictionary or an inline image (what follows
// becomes part of it), nor past an operator given fewer operands than it
// takes (poppler stops drawing the page there). Tokens are read as poppler
// reads them: a number ends where anything but its digits and one point
// follows ("50re" is 50 and re, "50-50" two numbers),
// true, false and null are operands, and an array or a dictionary counts as
// one operand. Fed in chunks of any size, like ContentBalance; once a fault
// is found the rest is not read.
class ContentSyntax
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
    // on its own: a token this one leaves open, or operands it leaves for the
    // run's first operator, make the whole unsure, taken as unfinished.
    void append(const ContentSyntax& run);

    Fault fault() const { return m_fault; }

    // Operands the standard operator `op` takes; -1 for any other token and
    // for the operators that take a varying number (sc, scn, SC, SCN).
    static int operandsOf(std::string_view op);

private:
    void word(const unsigned char* w, size_t n);
    void endWord();
    size_t readTokens(const unsigned char* data, size_t i, size_t len);
    void operand()
    {
        if (m_depth == 0 && m_operands < 64)
            ++m_operands;
    }
    void open(bool dictionary);
    void close(bool dictionary);

    enum State : unsigned char { Normal, Comment, String, Hex, AfterLess, AfterGreater, Name, Number, Word, InlineData };
    State m_state = Normal;
    Fault m_fault = None;
    bool m_escape = false;
    bool m_inInlineDict = false;  // between BI and ID
    bool m_afterEI = false;
    bool m_numberHasPoint = false;
    int m_stringNesting = 0;
    int m_operands = 0;           // operands since the last operator (at most 64 counted)
    int m_depth = 0;              // arrays and dictionaries open
    uint64_t m_kinds = 0;         // bit d set: level d is a dictionary
    char m_word[6] = {};          // first characters of the current word
    int m_wordLen = 0;
    unsigned m_window = 0;        // last bytes seen in inline data
};
