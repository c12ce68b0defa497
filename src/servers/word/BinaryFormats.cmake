# The compound-file, Word binary (.doc) and RTF readers.
set(WORD_BINARY_SOURCES
  CfbHeader.cpp CfbDifat.cpp CfbAllocationTable.cpp CfbDirectory.cpp CfbFile.cpp
  WordBinaryFib.cpp WordBinaryPieceTable.cpp WordBinaryProperties.cpp WordBinaryPictures.cpp
  WordBinaryContentBuilder.cpp WordBinaryText.cpp WordBinaryReader.cpp
  RtfTokenizer.cpp RtfCodePage.cpp RtfReader.cpp)
