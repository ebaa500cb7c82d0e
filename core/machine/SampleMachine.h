#pragma once

#include "LineList.h"

// The program and tape a new window starts with: it erases a run of "1" cells.
inline TLineList SampleProgramLines()
{
    return {
        ";Beispielprogramm: L\xC3\xB6schen einer Kette aus dem Zeichen \"1\"",
        "",
        ";Zustand\tEingabe\tOpertaion\tFolgezustand",
        "; * steht f\xC3\xBCr den Anfangszustand",
        "; # steht f\xC3\xBCr den Endzustand",
        "; ; markiert einen Kommentar (bis Ende der Zeile)",
        "",
        "*1\t1\t0,rechts\t1\t;Anfangszustand",
        "1\t0\t0,rechts\t2\t",
        "#2\t\t\t\t;Endzustand",
    };
}

inline TLineList SampleTapeLines()
{
    return {"1", "1", "1", "1", "1", "1", "1", "1", "1", "0", "0", "0", "0", "1", "0", "0", "1", "0"};
}
