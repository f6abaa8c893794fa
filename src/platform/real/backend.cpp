// The real backend. Without a window (the speech tool) it only needs a
// queue that other threads post to.
#include <cstdlib>

#include "platform/backend.h"

namespace platform {
namespace {

class RealSource final : public Backend {
 public:
  bool Start(const Options& opts, std::string* error) override {
    if (opts.want_window) {
      if (error)
        *error = "Este programa precisa de uma tela gráfica para abrir a sua janela, "
                 "e nenhuma foi encontrada (DISPLAY vazio). Use --headless para rodar sem tela.";
      return false;
    }
    return true;
  }
  void Poll() override {}
  void Wait() override { WaitForPost(-1); }
  void Wake() override {}
  void Stop() override {}
};

}  // namespace

Backend* RealBackend() {
  static RealSource b;
  return &b;
}

}  // namespace platform
