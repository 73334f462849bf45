// A library that carries its own copy of the compiler's runtime, as the
// toolbox, the simulator and the models do, and throws an exception through
// several of its frames to a handler of its own.
namespace {

// Counts the frames whose locals the unwinding destroyed.
struct Unwound {
  int *count;
  ~Unwound() { ++*count; }
};

// Each level holds a local to destroy; the deepest throws the number of levels.
__attribute__((noinline)) void descend(int levels, int deepest, int *unwound) {
  Unwound local{unwound};
  if (levels <= 1) throw deepest;
  descend(levels - 1, deepest, unwound);
}

}  // namespace

// Throws through `levels` frames (at least one) and catches the exception:
// the thrown number times 1000 plus the frames unwound, or -1 where the
// handler was not reached with the thrown number.
extern "C" __declspec(dllexport) int OwnFramesProbe_ThrowAndCatch(int levels) {
  int unwound = 0;
  try {
    descend(levels, levels, &unwound);
  } catch (int thrown) {
    return thrown * 1000 + unwound;
  } catch (...) {
  }
  return -1;
}
