// A tree node with an id, an owned text, an untyped value (not owned) and owned children with a
// focused child. Built by the XML reader and the tree control; one thread at a time uses a tree.
// Deleting a node deletes its subtree.
#pragma once

#include "core/KJList.h"
#include "core/KJTypes.h"

#include <cstdint>

class KJNode {
public:
    KJNode(uint32_t id, const kjchar* text, void* value, uint8_t type);
    ~KJNode();
    KJNode(const KJNode&) = delete;
    KJNode& operator=(const KJNode&) = delete;

    void Add(KJNode* child);
    int Remove(KJNode* child);
    void Remove(uint32_t id);
    void Expand(int flag) { m_expanded = flag; }
    int IsExpand() const { return m_expanded; }
    KJList* GetChilds() { return &m_children; }
    uint32_t GetChildsAmount() const { return m_childCount; }
    const kjchar* GetText() const { return m_text; }
    void* GetValue() const { return m_value; }
    uint32_t GetID() const { return m_id; }
    uint8_t GetType() const { return m_type; }
    KJNode* GetCurrentNode() const;
    int32_t GetCurrentNodeIndex() const { return m_current; }
    int FocusNext();
    int FocusForward();
    int32_t SetCurrent(int32_t index);
    void SetNodeID(int32_t id) { m_nodeId = id; }
    int32_t GetNodeID() const { return m_nodeId; }

private:
    uint32_t m_id;
    int m_expanded = 1;
    kjchar* m_text = nullptr;
    void* m_value;
    uint8_t m_type;
    KJList m_children;
    int32_t m_current = -1;
    uint32_t m_childCount = 0;
    int32_t m_nodeId = -1;
};
