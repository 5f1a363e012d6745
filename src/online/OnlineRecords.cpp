/*
 * Lists a lobby event's two text fields for a FieldVisitor.
 */
#include "online/OnlineRecords.h"

namespace tv {

void LobbyMessage::Reflect(FieldVisitor& v) {
    v.Field("title", title);
    v.Field("data", data);
}

}  // namespace tv
