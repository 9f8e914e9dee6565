// Routines: C++20 coroutines owned by a component.
//
//   engine::Routine Blink() { while (true) { co_await engine::WaitSeconds{0.5f}; Toggle(); } }
//   ...  StartCoroutine(Blink());
//
// A routine runs at once up to its first wait. WaitSeconds counts game time (scaled: it waits forever
// while the time scale is 0); NextFrame resumes in the next frame. Waits end in the frame phase after the
// due delayed calls. A routine ends when it returns, when its component is destroyed, when its object is
// deactivated, or on StopAllCoroutines; the coroutine frame is freed at the end of that frame.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/engine/Coroutine.h"

namespace engine {

class Routine {
 public:
  struct promise_type {
    enum class Wait { None, Seconds, NextFrame };
    Wait wait = Wait::None;
    double resumeAt = 0;          // game time, for Seconds
    std::uint64_t afterFrame = 0; // frame number, for NextFrame

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine over to its owner (the world).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Game-time wait; the world fills in the resume time when the routine suspends.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
