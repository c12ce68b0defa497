set(SHEET_WINDOW_SOURCES ResultWindow.cpp)
