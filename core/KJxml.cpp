/*
 * Parses an XML text with the ixml library into a tree of KJNode objects and indexes the elements
 * that the getters serve. Both constructors lead to Parse, which checks the limits, lets the
 * library build its document, has CopyTree copy it and then runs one index builder chosen by kind.
 * Index records point into the tree under m_root, so its nodes must outlive them. When the text is
 * refused, the tree holds just its DATA root, no index exists, and the getters answer 0 or null.
 */
#include "core/KJxml.h"

#include "core/KJFile.h"
#include "core/KJXmlLimits.h"
#include "core/kjstr.h"

#include <ixml.h>

#include <cstring>

namespace {

constexpr kjchar kReplacement = 0xFFFD;
const char kByteOrderMark[] = "\xEF\xBB\xBF";

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// Continuation bytes that follow the lead at s[0], at most want of them and within avail bytes.
uint32_t Continuations(const uint8_t* s, uint32_t avail, uint32_t want) {
    uint32_t k = 0;
    while (k < want && k + 1 < avail && IsContinuation(s[k + 1])) {
        ++k;
    }
    return k;
}

// Decodes the sequence at s (avail > 0 bytes); sets used to the bytes it takes.
kjchar DecodeOne(const uint8_t* s, uint32_t avail, uint32_t* used) {
    // One call gives exactly one unit for at least one byte, so the output never has more units
    // than the input has bytes.
    uint8_t b = s[0];
    *used = 1;
    if (b < 0x80) {
        return b;
    }
    // 0xC0 and 0xC1 could only encode values below 0x80 and fall through to the replacement. Bytes
    // C3 A9 give (3 << 6) | 0x29 = 0xE9.
    if (b >= 0xC2 && b <= 0xDF) {
        if (Continuations(s, avail, 1) < 1) {
            return kReplacement;
        }
        *used = 2;
        return static_cast<kjchar>(((b & 0x1F) << 6) | (s[1] & 0x3F));
    }
    if (b >= 0xE0 && b <= 0xEF) {
        *used = 1 + Continuations(s, avail, 2);
        // Only the bytes that belong together are used: E2 82 41 gives one replacement for E2 82,
        // and decoding goes on at 41.
        if (*used < 3) {
            return kReplacement;
        }
        uint32_t unit = ((b & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F);
        // Values below 0x800 have a shorter form and 0xD800 to 0xDFFF are surrogates; either
        // becomes one replacement for all three bytes.
        bool valid = unit >= 0x800 && (unit < 0xD800 || unit > 0xDFFF);
        return valid ? static_cast<kjchar>(unit) : kReplacement;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // Beyond 16 bits: one replacement for the whole sequence.
        *used = 1 + Continuations(s, avail, 3);
    }
    return kReplacement;
}

// Whole file into a zero-terminated buffer; empty when it cannot be read, is empty or is beyond
// the size limit (a byte-order mark aside).
std::vector<char> ReadDocument(const kjchar* path) {
    std::vector<char> text;
    KJFile file;
    if (file.open(path, KJFILE_READ) == 0) {
        return text;
    }
    uint32_t length = file.GetLength();
    // The 3 extra bytes allow for the byte-order mark; Parse applies the exact limit after
    // removing it.
    if (length == 0 || length > KJXmlLimits::kMaxBytes + 3) {
        return text;
    }
    text.assign(length + 1, 0);
    uint32_t got = 0;
    while (got < length) {
        // A read may deliver fewer bytes than asked, so the loop goes on; an error or early end
        // drops everything rather than parse half a document.
        int32_t n = file.read(text.data() + got, length - got);
        if (n <= 0) {
            text.clear();
            return text;
        }
        got += static_cast<uint32_t>(n);
    }
    return text;
}

template <typename F> void ForEachChild(KJNode* node, F visit) {
    // next is read after visit returns, so visit must not remove the child it is given.
    for (const KJList::Node* n = node->GetChilds()->First(); n != nullptr; n = n->next) {
        visit(static_cast<KJNode*>(n->value));
    }
}

// The child named first, else the child named second.
KJNode* KeyNode(KJNode* node, const kjchar* first, const kjchar* second) {
    KJNode* found = GetKeyNode(node, first);
    return found != nullptr ? found : GetKeyNode(node, second);
}

// An element's first text: the text of its first child, null without one.
const kjchar* FieldText(KJNode* element) {
    // CopyTree stores an element's name as its text and the character data as a child node, so the
    // title News is child 0 of the title element. If an element comes first, its name is returned.
    if (element == nullptr || element->GetChildsAmount() == 0) {
        return nullptr;
    }
    return static_cast<KJNode*>(element->GetChilds()->Value(0))->GetText();
}

// What a document node becomes in the tree: its value when it has one, else its name.
const char* NodeText(IXML_Node* node) {
    const char* value = ixmlNode_getNodeValue(node);
    const char* text = value != nullptr ? value : ixmlNode_getNodeName(node);
    return text != nullptr ? text : "";
}

// The next node after one without children, in document order below top; keeps parents (the tree
// nodes the walk stands under) in step.
IXML_Node* NextNode(IXML_Node* node, IXML_Node* top, std::vector<KJNode*>& parents) {
    // Each step up pops one parent: after the last child of a, back() is again the node above a,
    // where a's next sibling belongs. The walk ends on reaching top.
    while (node != top) {
        IXML_Node* next = ixmlNode_getNextSibling(node);
        if (next != nullptr) {
            return next;
        }
        node = ixmlNode_getParentNode(node);
        parents.pop_back();
    }
    return nullptr;
}

} // namespace

void KJxml::DocumentFree::operator()(_IXML_Document* doc) const { ixmlDocument_free(doc); }

KJxml::KJxml(const kjchar* path, uint8_t kind)
    : m_root(std::make_unique<KJNode>(m_lastId++, u"DATA", nullptr, 0)) {
    std::vector<char> text = ReadDocument(path);
    if (!text.empty()) {
        Parse(text.data(), kind);
    }
}

KJxml::KJxml(const char* text, uint8_t kind)
    : m_root(std::make_unique<KJNode>(m_lastId++, u"DATA", nullptr, 0)) {
    if (text != nullptr) {
        Parse(text, kind);
    }
}

KJxml::~KJxml() = default;

void KJxml::Parse(const char* text, uint8_t kind) {
    if (strncmp(text, kByteOrderMark, 3) == 0) {
        text += 3;
    }
    // Passing one byte more than the limit lets Check notice a longer text.
    if (KJXmlLimits::Check(text, KJXmlLimits::kMaxBytes + 1) == 0) {
        return;
    }
    IXML_Document* doc = nullptr;
    int result = ixmlParseBufferEx(text, &doc);
    // Owned before the result is tested, so the early return frees the document too.
    std::unique_ptr<_IXML_Document, DocumentFree> parsed(doc);
    if (result != IXML_SUCCESS || doc == nullptr) {
        return;
    }
    m_document = std::move(parsed);
    CopyTree(doc);
    if (kind == XMLKIND_GROUPS) {
        IndexGroups();
    } else if (kind == XMLKIND_CHANNEL) {
        IndexChannel();
    } else {
        IndexNews();
    }
}

// Walks the document without recursion. parents.back() is the tree node for the parent of node; a
// node is pushed only when it has children, which matches the pops in NextNode. The document node
// itself becomes the child of DATA that DocumentNode returns. Attributes are not child nodes in
// the DOM, so they do not enter the tree.
void KJxml::CopyTree(_IXML_Document* doc) {
    auto* top = reinterpret_cast<IXML_Node*>(doc);
    std::vector<KJNode*> parents{m_root.get()};
    IXML_Node* node = top;
    while (node != nullptr) {
        KJNode* made = AddNode(parents.back(), NodeText(node));
        IXML_Node* child = ixmlNode_getFirstChild(node);
        if (child != nullptr) {
            parents.push_back(made);
            node = child;
            continue;
        }
        node = NextNode(node, top, parents);
    }
}

KJNode* KJxml::AddNode(KJNode* parent, const char* utf8) {
    auto n = static_cast<uint32_t>(strlen(utf8));
    // n bytes decode to at most n units, plus the closing zero. The buffer is reused for each
    // node.
    m_units.resize(n + 1);
    UTF_8ToU_2(utf8, n, m_units.data());
    auto* node = new KJNode(++m_lastId, m_units.data(), nullptr, 0);
    parent->Add(node);
    return node;
}

KJNode* KJxml::DocumentNode() const {
    return static_cast<KJNode*>(m_root->GetChilds()->Value(0));
}

void KJxml::IndexGroups() {
    // Only direct children of the document node are looked at, so groups must be the root element.
    // If it is missing, m_groupIndex stays null and the counts are 0.
    KJNode* top = GetKeyNode(DocumentNode(), u"groups");
    if (top == nullptr) {
        return;
    }
    auto index = std::make_unique<GroupIndex>();
    index->top = top;
    // The scan's limit of 10000 nodes keeps this count within 16 bits.
    index->count = static_cast<uint16_t>(GetKeyCnt(top, u"group"));
    ForEachChild(top, [&](KJNode* group) {
        if (kjstricmp(group->GetText(), u"group") == 0) {
            return;
        }
        _zxmlgroups rec{group, KeyNode(group, u"name", u"title"),
                        static_cast<uint16_t>(GetKeyCnt(group, u"web")), {}};
        ForEachChild(group, [&](KJNode* web) {
            if (kjstricmp(web->GetText(), u"web") != 0) {
                // Entries of this form have no date, so GetNetChannelTime answers null for them.
                rec.items.push_back(
                    {web, KeyNode(web, u"title", u"name"), KeyNode(web, u"id", u"link"), nullptr});
            }
        });
        index->groups.push_back(std::move(rec));
    });
    m_groupIndex = std::move(index);
}

void KJxml::IndexChannel() {
    KJNode* top = KeyNode(DocumentNode(), u"group", u"channel");
    if (top == nullptr) {
        return;
    }
    auto index = std::make_unique<GroupIndex>();
    index->top = top;
    index->count = 1;
    // Entries are the "channel" children, or the "item" children when there are none; only the
    // counted name is indexed so that the count and the entries agree.
    const kjchar* entry = u"channel";
    uint32_t count = GetKeyCnt(top, entry);
    if (count == 0) {
        entry = u"item";
        count = GetKeyCnt(top, entry);
    }
    // Without entries the index still reports 1 group, but groups stays empty; Group(0) then gives
    // null and GetNetChannel(0) gives 0.
    if (count > 0) {
        _zxmlgroups rec{top, KeyNode(top, u"name", u"title"), static_cast<uint16_t>(count), {}};
        ForEachChild(top, [&](KJNode* item) {
            if (kjstricmp(item->GetText(), entry) != 0) {
                rec.items.push_back({item, KeyNode(item, u"title", u"name"),
                                     KeyNode(item, u"link", u"url"),
                                     KeyNode(item, u"date", u"time")});
            }
        });
        index->groups.push_back(std::move(rec));
    }
    m_groupIndex = std::move(index);
}

void KJxml::IndexNews() {
    KJNode* page = GetKeyNode(DocumentNode(), u"web");
    if (page == nullptr) {
        return;
    }
    auto news = std::make_unique<NewsRecord>();
    news->page = page;
    news->title = KeyNode(page, u"title", u"name");
    news->content = GetKeyNode(page, u"content");
    news->time = GetKeyNode(page, u"time");
    news->count = static_cast<uint16_t>(GetKeyCnt(page, u"img"));
    ForEachChild(page, [&](KJNode* img) {
        if (kjstricmp(img->GetText(), u"img") != 0) {
            news->images.push_back(
                {{}, img, KeyNode(img, u"title", u"name"), KeyNode(img, u"link", u"url")});
        }
    });
    m_news = std::move(news);
}

const _zxmlgroups* KJxml::Group(uint16_t group) const {
    // Both bounds are needed, because IndexChannel can set count to 1 with no group stored.
    if (m_groupIndex == nullptr || group >= m_groupIndex->count ||
        group >= m_groupIndex->groups.size()) {
        return nullptr;
    }
    return &m_groupIndex->groups[group];
}

const _zxmlchannel* KJxml::Item(uint16_t group, uint16_t item) const {
    const _zxmlgroups* rec = Group(group);
    if (rec == nullptr || item >= rec->count || item >= rec->items.size()) {
        return nullptr;
    }
    return &rec->items[item];
}

const _zxmlNewsImage* KJxml::Image(uint16_t image) const {
    if (m_news == nullptr || image >= m_news->count || image >= m_news->images.size()) {
        return nullptr;
    }
    return &m_news->images[image];
}

uint16_t KJxml::GetNetGroupsCnt() const { return m_groupIndex == nullptr ? 0 : m_groupIndex->count; }

const kjchar* KJxml::GetNetGroupsTitle(uint16_t group) const {
    const _zxmlgroups* rec = Group(group);
    return rec == nullptr ? nullptr : FieldText(rec->title);
}

uint16_t KJxml::GetNetChannel(uint16_t group) const {
    const _zxmlgroups* rec = Group(group);
    return rec == nullptr ? 0 : rec->count;
}

const kjchar* KJxml::GetNetChannelTitle(uint16_t group, uint16_t item) const {
    const _zxmlchannel* rec = Item(group, item);
    return rec == nullptr ? nullptr : FieldText(rec->title);
}

const kjchar* KJxml::GetNetChannelUrl(uint16_t group, uint16_t item) const {
    const _zxmlchannel* rec = Item(group, item);
    return rec == nullptr ? nullptr : FieldText(rec->link);
}

const kjchar* KJxml::GetNetChannelTime(uint16_t group, uint16_t item) const {
    const _zxmlchannel* rec = Item(group, item);
    return rec == nullptr ? nullptr : FieldText(rec->date);
}

const kjchar* KJxml::GetNewsUnitTitle() const {
    return m_news == nullptr ? nullptr : FieldText(m_news->title);
}

const kjchar* KJxml::GetNewsUnitContent() const {
    return m_news == nullptr ? nullptr : FieldText(m_news->content);
}

uint16_t KJxml::GetNewsImageCnt() const { return m_news == nullptr ? 0 : m_news->count; }

const kjchar* KJxml::GetNewsImageTitle(uint16_t image) const {
    const _zxmlNewsImage* rec = Image(image);
    return rec == nullptr ? nullptr : FieldText(rec->title);
}

const kjchar* KJxml::GetNewsImageUrl(uint16_t image) const {
    const _zxmlNewsImage* rec = Image(image);
    return rec == nullptr ? nullptr : FieldText(rec->link);
}

// The pointer lasts until SetNewsImageFileName is called again for this image.
const kjchar* KJxml::GetNewsImageFileName(uint16_t image) const {
    const _zxmlNewsImage* rec = Image(image);
    return rec == nullptr || rec->fileName.empty() ? nullptr : rec->fileName.data();
}

int KJxml::SetNewsImageFileName(uint16_t image, const kjchar* name) {
    if (name == nullptr || Image(image) == nullptr) {
        return 0;
    }
    // The + 1 copies the closing zero, so even an empty name makes the vector non-empty and
    // GetNewsImageFileName returns an empty text, not null.
    m_news->images[image].fileName.assign(name, name + kjstrlen(name) + 1);
    return 1;
}

uint32_t GetKeyCnt(KJNode* node, const kjchar* name) {
    if (node == nullptr) {
        return 0;
    }
    uint32_t count = 0;
    // The sum is a count because kjstricmp gives 1 for a match and 0 otherwise, the reverse of the
    // C library's comparisons.
    ForEachChild(node, [&](KJNode* child) { count += kjstricmp(child->GetText(), name); });
    return count;
}

KJNode* GetKeyNode(KJNode* node, const kjchar* name) {
    if (node == nullptr) {
        return nullptr;
    }
    for (const KJList::Node* n = node->GetChilds()->First(); n != nullptr; n = n->next) {
        auto* child = static_cast<KJNode*>(n->value);
        if (kjstricmp(child->GetText(), name) != 0) {
            return child;
        }
    }
    return nullptr;
}

// dst needs n + 1 units. The result is the unit count without the closing zero; a null src gives
// an empty text. A zero byte within the n bytes is decoded like any other and does not stop the
// loop.
uint32_t UTF_8ToU_2(const char* src, uint32_t n, kjchar* dst) {
    if (dst == nullptr) {
        return 0;
    }
    const auto* s = reinterpret_cast<const uint8_t*>(src);
    uint32_t out = 0;
    for (uint32_t i = 0; src != nullptr && i < n;) {
        uint32_t used = 1;
        dst[out++] = DecodeOne(s + i, n - i, &used);
        i += used;
    }
    dst[out] = 0;
    return out;
}
