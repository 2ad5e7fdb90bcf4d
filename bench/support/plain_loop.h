// Baselines for the engine benchmarks, compiled apart from the objects they call so that the
// compiler cannot see through the virtual calls, exactly as the engine's own walk cannot.
#pragma once

#include <memory>
#include <vector>

namespace bench {

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};

// Calls Update on every object, in order.
void CallAll(const std::vector<std::unique_ptr<PlainBase>>& objects);

}  // namespace bench
