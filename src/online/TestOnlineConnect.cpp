/*
 * Lets Return drive online play: the first press starts the connection, and later ones start a
 * match search if a lobby exists.
 */
#include "online/TestOnlineConnect.h"

#include "online/ClientControl.h"
#include "online/OnlineLobbyControl.h"
#include "platform/ComponentRegistry.h"
#include "platform/Input.h"

namespace tv {

TV_COMPONENT(TestOnlineConnect);

void TestOnlineConnect::Update() {
    if (!Input::GetKeyDown("return")) return;
    if (state == 0) {
        state = 1;
        ClientControl::Instance().StartConnection();
    } else if (OnlineLobbyControl::m_Main) {
        // The search does not check that the connection succeeded.
        OnlineLobbyControl::m_Main->StartFindMatch();
    }
}

}  // namespace tv
