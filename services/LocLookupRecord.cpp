/*
 * Owns at most one running lookup record and publishes it through a global pointer, which stays
 * null between a stop and the next start.
 */
#include "services/LocLookupRecord.h"

#include <memory>

LocLookupRecord* gLocLookupRecord = nullptr;

namespace {

std::unique_ptr<LocLookupRecord>& Owned() {
    static std::unique_ptr<LocLookupRecord> record;
    return record;
}

}   // namespace

void LocLookupRecord::Note(const std::string& sheet, const char* text) {
    if (m_Seen.emplace(sheet, text).second)
        m_Lookups.push_back(LocLookup{sheet, text});
}

void StartLocLookupRecord() {
    Owned() = std::make_unique<LocLookupRecord>();
    gLocLookupRecord = Owned().get();
}

void StopLocLookupRecord() {
    // The pointer goes null first, so it never refers to a freed record.
    gLocLookupRecord = nullptr;
    Owned().reset();
}

const LocLookupRecord* GetLocLookupRecord() { return gLocLookupRecord; }
