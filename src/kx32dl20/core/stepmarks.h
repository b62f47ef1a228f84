// Marks between the steps of a picker's start, for a build that times them (the step
// benchmark defines KX_STEP_MARKS and kxStepMark); in the library they compile to nothing.
#pragma once

#if defined(KX_STEP_MARKS)
// Called as each step ends, with the step's name.
void kxStepMark(const char* step);
#define KX_STEP_MARK(step) kxStepMark(step)
#else
#define KX_STEP_MARK(step) static_cast<void>(0)
#endif
