// The premium-SMS top-up and monthly subscription as a person goes through them on the real
// kjreader against the local service playing the SMS centre: the service's options, the input
// steps from the main view, and what the service logged of the SMS. Test thread.
#pragma once

#include "tests/support/KJLocalService.h"
#include "tests/support/KJProgramDirFixture.h" // KJReadFile

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

struct KJSmsTopUp {
    // Value A of every demo account before any payment: 50.0 as an amount word.
    static constexpr long kDemoValueA = 50 << 8;
    // The demo's top-up: "BUY 10 KJT" to the service number, worth 10 whole units.
    static constexpr long kDemoTopUp = 10 << 8;

    // The service plays the SMS centre on the device's default SMS folders under root, answering
    // by the demo's script (the top-up paid; the subscription confirmed, then taken out).
    static void PlayCentre(KJLocalService::Options& options, const std::string& root) {
        options.smsOutbox = root + "/sms/outbox";
        options.smsInbox = root + "/sms/inbox";
        std::istringstream script(KJReadFile(KJ_SOURCE_DIR "/data/demo/sms-answers.txt"));
        for (std::string line; std::getline(script, line);) {
            if (!line.empty() && line[0] != '#') {
                options.smsRules.push_back(line);
            }
        }
    }
    // From the main view: the menu, its account entry, the sub-menu, then its entry item (0 the
    // SMS subscription, 1 the SMS top-up). menuAt: the menu's highlighted item when it opens (it
    // keeps the last one chosen while the main view lives: 4, the account entry, after a
    // sub-menu entry).
    static std::vector<std::string> OpenPage(int item, int menuAt = 0) {
        std::vector<std::string> steps{"key softleft", "wait 300"};
        for (int i = menuAt; i < 4; ++i) {
            steps.push_back("key down");
        }
        steps.insert(steps.end(), {"key right", "wait 300"});
        for (int i = 0; i < item; ++i) {
            steps.push_back("key down");
        }
        steps.insert(steps.end(), {"key select", "wait 800"});
        return steps;
    }
    // On the page: the amount row chosen (0 the first, already checked), confirmed with the
    // left soft key; the waiting tip dumped to waiting, then the outcome (after the SMS went out
    // and its answer came back) to done.
    static std::vector<std::string> Confirm(int row, const std::string& waiting,
                                            const std::string& done, int ms = 4000) {
        std::vector<std::string> steps;
        for (int i = 0; i < row; ++i) {
            steps.push_back("key down");
        }
        if (row > 0) {
            steps.insert(steps.end(), {"key select", "wait 200"});
        }
        steps.insert(steps.end(), {"key softleft", "wait 300", "dump " + waiting,
                                   "wait " + std::to_string(ms), "dump " + done});
        return steps;
    }
    // The service log's SMS lines, in the order the centre took them.
    static std::vector<std::string> SmsLines(const std::vector<std::string>& log) {
        std::vector<std::string> out;
        for (const std::string& line : log) {
            if (line.find("\"role\": \"sms\"") != std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }
    // The first value of key in a log line (a text without its quotes), empty when absent.
    static std::string Field(const std::string& line, const std::string& key) {
        const std::string head = "\"" + key + "\": ";
        size_t at = line.find(head);
        if (at == std::string::npos) {
            return "";
        }
        at += head.size();
        if (line[at] == '"') {
            return line.substr(at + 1, line.find('"', at + 1) - at - 1);
        }
        return line.substr(at, line.find_first_of(",}", at) - at);
    }
    // Value A of the account after a paid SMS, as the service logged it; -1 when the line
    // carried out no payment.
    static long PaidValueA(const std::string& line) {
        const size_t at = line.find("\"paid\": {");
        if (at == std::string::npos) {
            return -1;
        }
        return std::strtol(Field(line.substr(at), "value_a").c_str(), nullptr, 10);
    }
};
