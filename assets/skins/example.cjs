/* An example skin: copy this file to x/o.cjs beside the program to use it. It is a Qt style sheet
   for the main window's controls (the window's own background is the system's button colour). */
QPushButton { background: #ffffff; border: 1px solid #7a8ca5; border-radius: 3px; padding: 2px; }
QPushButton:hover { background: #e3ecf8; }
QGroupBox { border: 1px solid #9aa8bb; margin-top: 8px; }
QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 3px; }
