#pragma once

namespace platform::scene {

// Base of plain managers: one instance of T, made with T's default constructor when the type is
// first used and kept to the end of the run. T may keep its constructor private and befriend
// Singleton<T>.
//
//   class DiskManager : public platform::scene::Singleton<DiskManager> { ... };
template <typename T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;
};

}  // namespace platform::scene
