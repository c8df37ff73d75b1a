# 7z.dll with the 7z format's extraction alone (LZMA, LZMA2, BCJ, BCJ2, Delta, Copy; no encryption): the
# uninstaller only ever unpacks its configuration archive. Copied by the set-up into the 7-Zip source tree
# as Bundles/Format7zExtractR/makefile.gcc (7-Zip ships that bundle with an nmake makefile only).
PROG = 7z
DEF_FILE = ../../Archive/Archive2.def

IS_MINGW = 1

LOCAL_FLAGS = \
  -DZ7_EXTRACT_ONLY \
  -DZ7_NO_CRYPTO \

COMMON_OBJS = \
  $O/CRC.o \
  $O/CrcReg.o \
  $O/IntToString.o \
  $O/NewHandler.o \
  $O/MyString.o \
  $O/StringConvert.o \
  $O/StringToInt.o \
  $O/MyVector.o \
  $O/Wildcard.o \

WIN_OBJS = \
  $O/PropVariant.o \
  $O/Synchronization.o \
  $O/System.o \

7ZIP_COMMON_OBJS = \
  $O/CreateCoder.o \
  $O/CWrappers.o \
  $O/InBuffer.o \
  $O/FilterCoder.o \
  $O/LimitedStreams.o \
  $O/MethodId.o \
  $O/MethodProps.o \
  $O/OutBuffer.o \
  $O/ProgressUtils.o \
  $O/PropId.o \
  $O/StreamBinder.o \
  $O/StreamObjects.o \
  $O/StreamUtils.o \
  $O/VirtThread.o \

AR_OBJS = \
  $O/ArchiveExports.o \
  $O/DllExports2.o \

AR_COMMON_OBJS = \
  $O/CoderMixer2.o \
  $O/HandlerOut.o \
  $O/ItemNameUtils.o \
  $O/OutStreamWithCRC.o \
  $O/ParseProperties.o \

7Z_OBJS = \
  $O/7zCompressionMode.o \
  $O/7zDecode.o \
  $O/7zExtract.o \
  $O/7zHandler.o \
  $O/7zHeader.o \
  $O/7zIn.o \
  $O/7zProperties.o \
  $O/7zRegister.o \

COMPRESS_OBJS = \
  $O/CodecExports.o \
  $O/Bcj2Coder.o \
  $O/Bcj2Register.o \
  $O/BcjCoder.o \
  $O/BcjRegister.o \
  $O/BranchMisc.o \
  $O/BranchRegister.o \
  $O/ByteSwap.o \
  $O/CopyCoder.o \
  $O/CopyRegister.o \
  $O/DeltaFilter.o \
  $O/Lzma2Decoder.o \
  $O/Lzma2Register.o \
  $O/LzmaDecoder.o \
  $O/LzmaRegister.o \

C_OBJS = \
  $O/7zCrc.o \
  $O/7zCrcOpt.o \
  $O/7zStream.o \
  $O/Alloc.o \
  $O/Bcj2.o \
  $O/Bra.o \
  $O/Bra86.o \
  $O/BraIA64.o \
  $O/CpuArch.o \
  $O/Delta.o \
  $O/Lzma2Dec.o \
  $O/Lzma2DecMt.o \
  $O/LzmaDec.o \
  $O/MtDec.o \
  $O/SwapBytes.o \
  $O/Threads.o \

OBJS = \
  $(COMMON_OBJS) \
  $(WIN_OBJS) \
  $(7ZIP_COMMON_OBJS) \
  $(AR_OBJS) \
  $(AR_COMMON_OBJS) \
  $(7Z_OBJS) \
  $(COMPRESS_OBJS) \
  $(C_OBJS) \
  $O/resource.o \

include ../../7zip_gcc.mak
