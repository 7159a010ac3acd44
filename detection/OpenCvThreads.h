#pragma once

namespace BrushDetection {

// Makes OpenCV run its loops on the thread that calls them, in the whole process. Detection works
// on small images every camera frame (the 56 x 56 landmark crop, 46 x 46 flow crops, the 72 x 88
// grey frame): there, handing each loop to OpenCV's pool and waking its threads costs more than
// it gains, and a thread waiting in that pool may take on another thread's loop, so the main
// thread's tracked step could wait on a worker's network. Work that should run beside the main
// thread goes to the app's own workers instead. Splitting only the main thread's loops over
// helper threads of our own (OpenCV's setParallelForBackend) did not pay either: the bare tracked
// step gained about a fifth for half as much CPU again, the landmark forward and the session's
// camera step nothing beyond their spread, and the network's layers, which size their parts by
// the thread count, gave landmarks a bit or two apart. OpenCV's setting must not change while
// another thread uses OpenCV: call this first thing in main.
void RunOpenCvLoopsOnCallingThread();

}  // namespace BrushDetection
