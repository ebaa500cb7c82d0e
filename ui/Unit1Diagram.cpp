#include "Unit1.h"

#include "DiagramStrings.h"
#include "DiagramWindow.h"
#include "EditorLines.h"
#include "EditorSelection.h"

#include <QPushButton>

void TForm1::CreateDiagram(TFileDialogRunner& dialogs)
{
    but_diagram = new QPushButton(QString::fromUtf8(diagram_text::Button), FClient);
    but_diagram->setGeometry(360, 256, 60, 25); // clear of the interval label, moved left as it may be
    but_diagram->setAutoDefault(false);
    but_diagram->setAccessibleName(QString::fromUtf8(diagram_text::ButtonName));
    Connect(but_diagram, &TForm1::but_diagramClick);

    FDiagram = new TDiagramWindow(FBoxes, dialogs, this);
    FDiagram->OnLineClicked = [this](int64_t line) { SelectEditorLine(*memo_program, line); };
}

void TForm1::but_diagramClick()
{
    // Before any load the diagram shows what the editor holds.
    if (!FMachineLoaded)
        FDiagram->SetProgram(EditorLines(*memo_program));
    FDiagram->OpenBeside(*window());
}

void TForm1::ShowLoadedInDiagram(const TLineList& program)
{
    FDiagram->SetProgram(program);
    FDiagram->ShowMachine(FMachine->StartState, 0);
}

void TForm1::ShowStepInDiagram()
{
    FDiagram->ShowMachine(FMachine->State, FMachine->LastLine);
}

// Bis Ende's progress knows the state but not the instruction.
void TForm1::ShowRunStateInDiagram(const QString& state)
{
    FDiagram->ShowMachine(state.toStdString(), 0);
}
