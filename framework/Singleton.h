#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"

namespace Korvel::Util {

// Base of scene components of which one instance is expected; T is the deriving class.
// The base creation step registers the component, or logs two lines when a live instance is
// already registered (the newcomer stays unregistered but works). A class that declares its
// own Awake replaces that step: it is registered only when Instance runs the base step.
template <class T> class Singleton : public Engine::Behaviour {
public:
    // The registered live instance; when there is none, the first active one of the scene is
    // registered through the base creation step. None when the scene has none.
    static T* Instance() {
        (void)kReset;
        if (!_instance) {
            auto found = Engine::SceneManager::Current().FindObjectsOfType<T>();
            if (!found.empty()) {
                found.front()->Singleton<T>::RegisterInstance();
            }
        }
        return _instance.Get();
    }

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { _instance = nullptr; }

protected:
    void RegisterInstance() {
        if (T* registered = _instance.Get()) {
            Engine::Log::Info("Multiple instances of script " + this->TypeName() + "!",
                              &this->GetGameObject());
            Engine::Log::Info("Other instance: " + registered->Name() + " (" +
                                  registered->TypeName() + ")",
                              registered);
            return;
        }
        _instance = static_cast<T*>(this);
    }

private:
    static inline Engine::Ref<T> _instance;
    static inline const bool kReset = Engine::ProcessState::OnReset([] { _instance = nullptr; });
};

} // namespace Korvel::Util
