// Found before Qt's own header only by the libraries that build without Qt Widgets
// (paragrid_forbid_widgets in cmake/ParagridTargets.cmake). Every Qt Widgets header includes
// this one, so a widget include there stops the build here.
#error "This library builds without Qt Widgets: move the widget code into a widgets library (app, platform_widgets, sheet_window) and hand this code what it needs through an interface."
