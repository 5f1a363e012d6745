#pragma once
// Online play in a test scene: the shipped catalogue and templates, a screen manager, the
// game-server client over a socket that records what is sent and delivers what a test
// queues, exactly as the network client does (queued, handled when the frame drains it).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "battle/BattleHooks.h"
#include "battle/screens/ScreenHooks.h"
#include "core/Assets.h"
#include "data/CatalogueLoader.h"
#include "data/GameRecords.h"
#include "online/ClientControl.h"
#include "platform/Input.h"
#include "platform/Templates.h"
#include "platform/net/WebSocket.h"
#include "platform/ui/Graphics.h"
#include "ui/UISystem.h"

namespace tv::test {

class FakeSocket : public WebSocket {
public:
    std::vector<std::string> sent;
    int closes = 0;

    void Connect() override {
        if (m_State == State::Idle || m_State == State::Closed) m_State = State::Connecting;
    }
    void Send(const std::string& text) override {
        if (m_State == State::Open) sent.push_back(text);
    }
    void Close() override {
        if (m_State != State::Open && m_State != State::Connecting) return;
        ++closes;
        m_State = State::Closing;
        m_Queue.push_back({Kind::Close, "", kCloseNormal});
    }
    State GetState() const override { return m_State; }
    void DispatchMessageQueue() override {
        auto queue = std::move(m_Queue);
        m_Queue.clear();
        for (auto& e : queue) {
            if (e.kind == Kind::Open) {
                m_State = State::Open;
                if (OnOpen) OnOpen();
            } else if (e.kind == Kind::Message) {
                if (OnMessage) OnMessage(e.text);
            } else if (m_State != State::Closed) {
                m_State = State::Closed;
                if (OnClose) OnClose(e.code);
            }
        }
    }

    // What the server side does; handled on the next drain.
    void ServerOpens() { m_Queue.push_back({Kind::Open, "", 0}); }
    void ServerSends(const std::string& frame) { m_Queue.push_back({Kind::Message, frame, 0}); }
    void ServerDrops() { m_Queue.push_back({Kind::Close, "", kCloseAbnormal}); }
    int Count(const std::string& frame) const { return int(std::count(sent.begin(), sent.end(), frame)); }

private:
    enum class Kind { Open, Message, Close };
    struct Event {
        Kind kind;
        std::string text;
        int code;
    };
    State m_State = State::Idle;
    std::vector<Event> m_Queue;
};

class OnlineFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Input::Reset();
        records.emplace();
        auto problems = LoadCatalogue(Assets::Path("catalogue"), *records);
        ASSERT_TRUE(problems.empty()) << problems.front();
        // Online play is reached from the hub after the tutorial: a returning player, whom
        // the hub does not send straight back to the tutorial battle.
        records->m_DataStorage.m_NotFirstTimeInGame = true;
        Templates::Clear();
        Templates::LoadFolder(Assets::Path("templates"));
        Reachability::SetProbe([] { return true; });
        WebSocket::SetFactory([this](const std::string&) {
            auto s = std::make_unique<FakeSocket>();
            socket = s.get();
            return s;
        });
        ClientControl::DestroyInstance();
        client = &ClientControl::Instance();
        Time::timeScale = 1;
    }
    void TearDown() override {
        SceneManager::UnloadAll();
        ClientControl::DestroyInstance();
        WebSocket::SetFactory({});
        BattleHooks::SetObserver(nullptr);
        BattleHooks::SetScreens(nullptr);
        Reachability::SetProbe({});
        Templates::Clear();
        records.reset();
        Input::Reset();
        SceneFixture::TearDown();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Input::BeginFrame();
            Engine::Step(kFrame);
        }
        scene = SceneManager::Active();
    }
    void StepSeconds(float seconds) { Step(int(seconds / kFrame + 0.5f)); }

    // A menu scene with a screen manager (the lobby joins it when it loads).
    void LoadMenu() {
        SceneManager::RegisterSetup("test-menu", [](Scene& s) { s.CreateObject("UISystem")->AddComponent<UISystem>(); });
        scene = &SceneManager::LoadNow("test-menu");
        Step();
    }
    // Connected and introduced, as after the open handler.
    void Connect() {
        client->StartConnection();
        ASSERT_NE(socket, nullptr);
        socket->ServerOpens();
        Step();
        ASSERT_TRUE(client->m_IsConnected);
    }
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < int(seconds / kFrame); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    GameRecords& R() { return *records; }
    GameplayData& gd() { return records->m_GameplayData; }
    bool BoxShowing(const std::string& text) {
        GameObject* box = UISystem::FindOpenUIByName("UIMessage_A");
        UIText* t = box ? UISystem::FindText(box, "MessageText") : nullptr;
        return t && t->text() == text;
    }

    std::optional<GameRecords> records;
    ClientControl* client = nullptr;
    FakeSocket* socket = nullptr;
};

}  // namespace tv::test
