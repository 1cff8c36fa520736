/*
 * Scans XML text once with a single cursor and answers 0 at the first broken limit or unexpected
 * markup. Check bounds the length and starts a Scanner; Run collects text runs and hands each '<'
 * to Markup, whose helpers move m_p past the construct. Depth and node totals are kept across the
 * whole scan.
 */
#include "core/KJXmlLimits.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool StartsWith(const char* p, const char* end, const char* prefix) {
    size_t n = strlen(prefix);
    return static_cast<size_t>(end - p) >= n && memcmp(p, prefix, n) == 0;
}

// One pass over the text, counting what the parser would build.
class Scanner {
public:
    Scanner(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    int Run() {
        bool inText = false;
        while (m_p < m_end) {
            if (*m_p != '<') {
                // White space alone never makes a text run, so indentation between tags costs no
                // node and may stand outside the root.
                inText = inText || !IsSpace(*m_p);
                ++m_p;
                continue;
            }
            if (inText && !AddText()) {
                return 0;
            }
            inText = false;
            if (!Markup()) {
                return 0;
            }
        }
        return inText ? AddText() : 1;
    }

private:
    int AddNode() { return ++m_nodes <= KJXmlLimits::kMaxNodes ? 1 : 0; }
    // Text belongs inside the root element; the parser leaks what it finds outside.
    int AddText() { return m_depth > 0 ? AddNode() : 0; }

    // Moves past the terminator, which must follow; 0 when it never comes.
    int SkipPast(const char* terminator) {
        size_t n = strlen(terminator);
        const char* hit = std::search(m_p, m_end, terminator, terminator + n);
        if (hit == m_end) {
            return 0;
        }
        m_p = hit + n;
        return 1;
    }

    // Moves past the next '>' with nothing in between that could open more markup (in a
    // declaration, an internal subset counts as such).
    int SkipPlainTo(bool isDeclaration) {
        for (; m_p < m_end; ++m_p) {
            if (*m_p == '>') {
                ++m_p;
                return 1;
            }
            if (*m_p == '<' || (isDeclaration && *m_p == '[')) {
                return 0;
            }
        }
        return 0;
    }

    int Markup() {
        // The longer openings are tested first, because comments and character data also begin
        // like a declaration.
        if (StartsWith(m_p, m_end, "<!--")) {
            m_p += 4;
            return SkipPast("-->");
        }
        if (StartsWith(m_p, m_end, "<![CDATA[")) {
            m_p += 9;
            return SkipPast("]]>") && AddText();
        }
        if (StartsWith(m_p, m_end, "<?")) {
            m_p += 2;
            const char* start = m_p;
            if (!SkipPast("?>")) {
                return 0;
            }
            // m_p now stands behind the terminator, so reaching it means that no '<' was found.
            return std::find(start, m_p, '<') == m_p ? 1 : 0;
        }
        if (StartsWith(m_p, m_end, "<!")) {
            m_p += 2;
            return SkipPlainTo(true);
        }
        if (StartsWith(m_p, m_end, "</")) {
            m_p += 2;
            // m_depth is unsigned and would wrap below 0. Tag names are not compared here.
            if (m_depth == 0) {
                return 0;
            }
            --m_depth;
            return SkipPlainTo(false);
        }
        ++m_p;
        return StartTag();
    }

    int StartTag() {
        if (!AddNode()) {
            return 0;
        }
        char quote = 0;
        // Each '=' outside quotes counts as one attribute: an element a with x="1=2" costs two
        // nodes, one for the element and one for x.
        uint32_t attributes = 0;
        for (; m_p < m_end; ++m_p) {
            char c = *m_p;
            if (c == '<') {
                return 0;
            }
            if (quote != 0) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=' && (++attributes > KJXmlLimits::kMaxAttributes || !AddNode())) {
                return 0;
            } else if (c == '>') {
                // A '/' right before the '>' marks an element without content, which leaves the
                // depth alone; otherwise the 257th open element is refused.
                bool closed = m_p[-1] == '/';
                ++m_p;
                return closed || ++m_depth <= KJXmlLimits::kMaxDepth ? 1 : 0;
            }
        }
        return 0;
    }

    const char* m_p;
    const char* m_end;
    uint32_t m_depth = 0;
    uint32_t m_nodes = 0;
};

} // namespace

int KJXmlLimits::Check(const char* text, size_t size) {
    if (text == nullptr) {
        return 0;
    }
    // Looking one byte beyond the limit is enough to tell that a text is too long, and the text
    // need not be zero-terminated.
    size_t n = strnlen(text, std::min<size_t>(size, kMaxBytes + 1));
    if (n > kMaxBytes) {
        return 0;
    }
    return Scanner(text, text + n).Run();
}
