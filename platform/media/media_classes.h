// The class ids of the graph manager and of the filters the media layer
// provides, and the list the class registry starts with.
#pragma once

#include "platform/media/class_registry.h"

#include <vector>

// Class ids are compile-time GUID constants that MakeGuid builds from their text form. There is
// one each for the graph manager, the file sources, the demultiplexers, the decoders and the
// renderers. BuiltinMediaClasses is declared alongside them. A MediaFilter is constructed with one
// of these ids and GetClassID hands that same id back, so one constant names a class both when it
// is created and when a filter is asked what it is.
constexpr CLSID CLSID_FilterGraph = MakeGuid("{E436EBB3-524F-11CE-9F53-0020AF0BA770}");

// File sources.
constexpr CLSID CLSID_ZntAsyncSource = MakeGuid("{C553F2C0-1529-11D0-B4D1-00805F6CBBEA}");
constexpr CLSID CLSID_AsyncReader = MakeGuid("{E436EBB5-524F-11CE-9F53-0020AF0BA770}");
// Demultiplexers (one implementation over the container library).
constexpr CLSID CLSID_RMSplitter = MakeGuid("{E21BE468-5C18-43EB-B0CC-DB93A847D769}");
constexpr CLSID CLSID_AviSplitter = MakeGuid("{9736D831-9D6C-4E72-B6E7-560EF9181001}");
constexpr CLSID CLSID_MkvSplitter = MakeGuid("{149D2E01-C32E-4939-80F6-C07B81015A7A}");
constexpr CLSID CLSID_OggSplitter = MakeGuid("{9FF48807-E133-40AA-826F-9B2959E5232D}");
constexpr CLSID CLSID_Mpeg2Splitter = MakeGuid("{DC257063-045F-4BE2-BD5B-E12279C464F0}");
constexpr CLSID CLSID_FlvSplitter = MakeGuid("{47E792CF-0BBE-4F7A-859C-194B0768650A}");
constexpr CLSID CLSID_MP4Splitter = MakeGuid("{61F47056-E400-43D3-AF1E-AB7DFFD4C4AD}");
constexpr CLSID CLSID_RoqSplitter = MakeGuid("{C73DF7C1-21F2-44C7-A430-D35FB9BB298F}");
constexpr CLSID CLSID_DiracSplitter = MakeGuid("{5899CFB9-948F-4869-A999-5544ECB38BA5}");
constexpr CLSID CLSID_MpaSplitter = MakeGuid("{0E9D4BF7-CBCB-46C7-BD80-4EF223A3DC2B}");
constexpr CLSID CLSID_NutSplitter = MakeGuid("{90514D6A-76B7-4405-88A8-B4B1EF6061C6}");
constexpr CLSID CLSID_DsmSplitter = MakeGuid("{0912B4DD-A30A-4568-B590-7179EBB420EC}");
constexpr CLSID CLSID_AsfSplitter = MakeGuid("{187463A0-5BB7-11D3-ACBE-0080C75E246E}");  // reads the file itself
constexpr CLSID CLSID_Mpeg1Splitter = MakeGuid("{336475D0-942A-11CE-A870-00AA002FEAB5}");
constexpr CLSID CLSID_ZintarMpegSplitter = MakeGuid("{FF6F59DD-B090-41CD-B634-E41CF3044FE7}");
constexpr CLSID CLSID_WavDecoder = MakeGuid("{D51BD5A1-7548-11CF-A520-0080C77EF58A}");
constexpr CLSID CLSID_WmaDecoder = MakeGuid("{57F2DB8B-E6BB-4513-9D43-DCD2A6593125}");
// Decoders: each accepts only the codecs it is named for; the MPC ones take any.
constexpr CLSID CLSID_RMAudioDecoder = MakeGuid("{941A4793-A705-4312-8DFC-C11CA05F397E}");
constexpr CLSID CLSID_MPCAudioDecoder = MakeGuid("{3D446B6F-71DE-4437-BE15-8CE47174340F}");
constexpr CLSID CLSID_RMVideoDecoder = MakeGuid("{238D0F23-5DC9-45A6-9BE2-666160C324DD}");
constexpr CLSID CLSID_MPCVideoDecoder = MakeGuid("{008BAC12-FBAF-497B-9670-BC6F6FBAE2C4}");
constexpr CLSID CLSID_ZintarVideoDecoder = MakeGuid("{3C78B8E2-6C4D-11D1-ADE2-0000F8754B77}");  // MPEG-1 and -2
constexpr CLSID CLSID_ZintarH264Decoder = MakeGuid("{177FBBC0-5871-4951-9D79-B6F4E475D428}");
// Renderers.
constexpr CLSID CLSID_DSoundRender = MakeGuid("{79376820-07D0-11CF-A24D-0020AFD79767}");
// The two mixing renderers have their rendering modes set through IVMRFilterConfig9 and
// IVMRFilterConfig, with the VMR9Mode_ and VMRMode_ values, and are then driven through the
// matching windowless controls.
constexpr CLSID CLSID_VideoMixingRenderer9 = MakeGuid("{51B4ABF3-748F-4E3B-A276-C828330E926A}");
constexpr CLSID CLSID_VideoMixingRenderer = MakeGuid("{B87BEB7B-8D29-423F-AE4D-6582C10175AC}");
constexpr CLSID CLSID_VideoRendererDefault = MakeGuid("{6BC1CFFA-8FC1-4261-AC22-CFB4CC38DB50}");

// The list is returned by value, so each call gives its caller a vector of its own to read or
// extend.
std::vector<MediaClass> BuiltinMediaClasses();
