// One feed document (UTF-8 XML) copied into a KJNode tree, with the index of its kind through which
// the news screens read titles, links, dates, contents and pictures by number. The object owns the
// tree, the records and every text it returns; the screen that makes it deletes it. No lock: made
// and read on one thread (the dispatcher).
#pragma once

#include "core/KJNode.h"
#include "core/KJTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

struct _IXML_Document;

constexpr uint8_t XMLKIND_GROUPS = 0;  // feed directory: groups of channels
constexpr uint8_t XMLKIND_CHANNEL = 1; // one channel or news list
constexpr uint8_t XMLKIND_NEWS = 2;    // a news page; any other kind reads the same

// One entry of a group: the element and its title, link and date elements (null when missing).
struct _zxmlchannel {
    KJNode* item;
    KJNode* title;
    KJNode* link;
    KJNode* date;
};

struct _zxmlgroups {
    KJNode* group;
    KJNode* title;
    uint16_t count;
    std::vector<_zxmlchannel> items;
};

struct _zxmlNewsImage {
    std::vector<kjchar> fileName; // empty until set
    KJNode* image;
    KJNode* title;
    KJNode* link;
};

class KJxml {
public:
    // Reads the file at the text-form path; a missing, empty, oversized or malformed file leaves an
    // empty document (every count 0, every text null).
    KJxml(const kjchar* path, uint8_t kind);
    // The same from zero-terminated XML text in memory.
    KJxml(const char* text, uint8_t kind);
    ~KJxml();
    KJxml(const KJxml&) = delete;
    KJxml& operator=(const KJxml&) = delete;

    // The tree: root "DATA", then "#document" and the document's nodes in document order.
    KJNode* GetRoot() { return m_root.get(); }

    uint16_t GetNetGroupsCnt() const;
    const kjchar* GetNetGroupsTitle(uint16_t group) const;
    uint16_t GetNetChannel(uint16_t group) const;
    const kjchar* GetNetChannelTitle(uint16_t group, uint16_t item) const;
    const kjchar* GetNetChannelUrl(uint16_t group, uint16_t item) const;
    const kjchar* GetNetChannelTime(uint16_t group, uint16_t item) const;

    const kjchar* GetNewsUnitTitle() const;
    const kjchar* GetNewsUnitContent() const;
    uint16_t GetNewsImageCnt() const;
    const kjchar* GetNewsImageTitle(uint16_t image) const;
    const kjchar* GetNewsImageUrl(uint16_t image) const;
    const kjchar* GetNewsImageFileName(uint16_t image) const;
    // Keeps a copy of the text as the picture's file name: 1, or 0 for a null text, a document
    // without a news page or an index out of range.
    int SetNewsImageFileName(uint16_t image, const kjchar* name);

private:
    struct DocumentFree {
        void operator()(_IXML_Document* doc) const;
    };
    struct GroupIndex {
        KJNode* top;
        uint16_t count;
        std::vector<_zxmlgroups> groups;
    };
    struct NewsRecord {
        KJNode* page;
        KJNode* title;
        KJNode* content;
        KJNode* time;
        uint16_t count;
        std::vector<_zxmlNewsImage> images;
    };

    void Parse(const char* text, uint8_t kind);
    void CopyTree(_IXML_Document* doc);
    KJNode* AddNode(KJNode* parent, const char* utf8);
    KJNode* DocumentNode() const;
    void IndexGroups();
    void IndexChannel();
    void IndexNews();
    const _zxmlgroups* Group(uint16_t group) const;
    const _zxmlchannel* Item(uint16_t group, uint16_t item) const;
    const _zxmlNewsImage* Image(uint16_t image) const;

    uint32_t m_lastId = 3900;
    std::unique_ptr<_IXML_Document, DocumentFree> m_document;
    std::unique_ptr<KJNode> m_root;
    std::unique_ptr<GroupIndex> m_groupIndex;
    std::unique_ptr<NewsRecord> m_news;
    std::vector<kjchar> m_units;
};

// Children of the node whose text equals the name, letter case aside (kjstricmp).
uint32_t GetKeyCnt(KJNode* node, const kjchar* name);
KJNode* GetKeyNode(KJNode* node, const kjchar* name);

// Decodes n bytes of UTF-8 into dst, which has room for n units and the terminator; returns the
// number of units. A sequence that is cut short, malformed or outside 16 bits gives U+FFFD.
uint32_t UTF_8ToU_2(const char* src, uint32_t n, kjchar* dst);
