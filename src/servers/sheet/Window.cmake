# The result window and the .xlsx / .csv writers of the spreadsheet server.
set(SHEET_WINDOW_SOURCES
  CellText.cpp
  CsvWriter.cpp
  XlsxWriter.cpp
  SheetTableModel.cpp
  SheetView.cpp
  SaveDialog.cpp
  ResultWindow.cpp)
