// A device root with a recording network side, the process's Qt application for text, and
// helpers that put a built magazine file into the root and open it as a document.
#pragma once

#include "magazine/KJMag.h"
#include "tests/magazine/KJMagFiles.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJGuiApp.h"

#include <cstring>
#include <memory>
#include <string>

class KJMagTestBase : public KJDeviceRootFixture {
protected:
    void SetUp() override {
        KJDeviceRootFixture::SetUp();
        KJGuiApp::Ensure();
    }
    std::string Place(const std::string& bytes, const std::string& name = "issue.tpub") {
        std::string path = Root() + "/" + name;
        KJWriteFile(path, bytes);
        return path;
    }
    std::unique_ptr<KJMag> Open(const std::string& bytes, int32_t streaming = 0,
                                uint32_t mode = 0) {
        return OpenPath(Place(bytes), streaming, mode);
    }
    static std::unique_ptr<KJMag> OpenPath(const std::string& path, int32_t streaming = 0,
                                           uint32_t mode = 0) {
        return std::make_unique<KJMag>(KJText(path).c_str(), _zTSIZE{240, 320}, streaming, mode);
    }
    static uint32_t U32(const std::string& bytes, size_t at) {
        uint32_t v = 0;
        memcpy(&v, bytes.data() + at, 4);
        return v;
    }
    static void Put32(std::string& bytes, size_t at, uint32_t v) { memcpy(&bytes[at], &v, 4); }

    // Installed for the test object's life.
    KJFakeMagNet net;
};
