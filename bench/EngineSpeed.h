#pragma once

// The engines side by side (CPU time, best of several rounds): the busy beaver
// as a whole quendal-run process against the plain integer simulator, a
// binary counter of 100 million steps, and machines where blocks do not pay,
// long and short. Returns a nonzero status when an engine's result differs.
int Engines();
