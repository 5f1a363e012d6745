/*
 * Puts both records, as they stand in memory, into one text, each under its own name so that their
 * fields stay apart.
 */
#include "data/ProgressReport.h"

#include "data/DataStorage.h"
#include "data/PlayerData.h"
#include "platform/RecordIO.h"

namespace tv {

std::string ProgressAsJson(DataStorage& progress, PlayerData& identity) {
    return RecordIO::Write([&](FieldVisitor& v) {
        v.Record("DataStorage", [&](FieldVisitor& f) { progress.ReflectProgress(f); });
        v.Record("PlayerData", [&](FieldVisitor& f) { identity.Reflect(f); });
    });
}

}  // namespace tv
