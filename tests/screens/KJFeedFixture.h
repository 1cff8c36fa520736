// The main screen on a device with a memory card, its tab parts taken off the root board so that a
// full-screen feed board can stand there alone, feed documents and pictures written where the
// network side keeps them, and the board's own messages delivered back to it. Test thread.
#pragma once

#include "core/KJFile.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/SysMSGInterface.h"
#include "net/KJListCache.h"
#include "tests/screens/KJMainFixture.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/UIBoard.h"
#include "ui/UIRootBoard.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class KJFeedFixture : public KJMainFixture {
protected:
    // Messages the boards post to themselves.
    static constexpr uint32_t kArrowsRepaint = 0x2157;

    void SetUp() override {
        // The application's hint box comes from the real root board.
        UIRootBoard::Install();
        KJMainFixture::SetUp();
        std::filesystem::create_directories(Root() + "/mmc/mmca1");
        Build(0);
        root->Root()->RemoveAllUI();
        sink->Take();
    }

    void TearDown() override {
        root->Root()->RemoveAllUI();
        KJMainFixture::TearDown();
        IRootBoard::Install(nullptr);
    }

    // Where the network side keeps the document of a link (folders made).
    static std::u16string PathOf(const std::string& link) {
        kjchar path[KJPath::kFullUnits] = {};
        EXPECT_EQ(KJListCache::Url2Path(link.c_str(), path, 1), 1u) << link;
        return path;
    }

    static std::u16string WriteFeed(const std::string& link, const std::string& xml) {
        std::u16string path = PathOf(link);
        std::ofstream(KJFile::ToLocalPath(path.c_str()), std::ios::binary) << xml;
        return path;
    }

    static void WritePicture(const std::string& link, int w, int h, QColor colour) {
        QImage picture(w, h, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(KJFile::ToLocalPath(PathOf(link).c_str())),
                                 "PNG"));
    }

    // The board alone on the root board, focused and drawn.
    void Show(UIBoard* board) {
        root->Root()->AddUI({0, 0}, board, 0, 1);
        root->Root()->SetFocusToUI(board, 1);
        root->Root()->RePaint();
    }

    // Delivers the board's messages to itself until none is left; returns the others.
    std::vector<_zTMSG> Pump(SysMSGInterface* board) {
        std::vector<_zTMSG> others;
        for (int round = 0; round < 20; ++round) {
            std::vector<_zTMSG> got = sink->Take();
            if (got.empty()) {
                break;
            }
            for (const _zTMSG& m : got) {
                if (KJWord32(m.id) == kArrowsRepaint) {
                    board->OnSysMSGHandle(m);
                } else {
                    others.push_back(m);
                }
            }
        }
        return others;
    }

    static bool Has(const std::vector<_zTMSG>& msgs, uint32_t id, uintptr_t p1, uintptr_t p2) {
        for (const _zTMSG& m : msgs) {
            if (KJWord32(m.id) == id && m.p1 == p1 && m.p2 == p2) {
                return true;
            }
        }
        return false;
    }

    void Key(uint32_t key) { root->Root()->MSGHandle(_zTMSG{MSG_KEY_UP, key, 0, 0}); }

    QRgb Pixel(int x, int y) { return surface.GetPixmap()->pixel(x, y); }

    KJRecordingNet net;
};
