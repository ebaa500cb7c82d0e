#pragma once

// quendal-run against baselines written for the comparison, each side a whole
// process, measured in turns in one run; each returns a nonzero status on failure.
int BigTape(); // a 60 MiB tape loaded, one step, the report, against a minimal loader
int Trace();   // --trace of 20 million steps against a plain buffered writer of the same lines
int Batch();   // 20 tapes of a 100,000-line program against one
