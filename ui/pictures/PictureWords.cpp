/*
 * Maps image ids to the words a screen reader should speak for them, through one fixed table
 * searched front to back.
 */
#include "ui/pictures/PictureWords.h"

#include "ui/pictures/ResourceRegistry.h"

namespace {

struct Words {
    int imageId;
    const wchar_t* words;
};

// What each picture that stands alone on a control shows or means.
constexpr Words kWords[] = {
    {238, L"关闭"},
    {252, L"卸载问卷"},
    {255, L"取消"},
    {301, L"关闭"},
    {302, L"最小化"},
    {308, L"广告太多 一键关闭广告弹窗"},
    {309, L"壁纸豆丢失 绑定手机找回壁纸豆"},
    {310, L"动态壁纸要付费 免费领取壁纸豆"},
    {311, L"想免费领会员 专属客服为您开通"},
    {312, L"已完成"},
    {315, L"壁纸豆丢失了？按以下步骤即可找回"},
    {316, L"关闭"},
    {320, L"壁纸豆 +200"},
    {321, L"已完成"},
};

}  // namespace

const wchar_t* PictureWords(int imageId)
{
    for (const Words& entry : kWords) {
        if (entry.imageId == imageId) {
            return entry.words;
        }
    }
    return nullptr;
}

// Finds the id by comparing the image with what the registry returns for each table entry in
// order; GetImage decodes any table picture not yet decoded, so the first call may decode several.
std::wstring WordsOfPicture(const CImage* image)
{
    if (image == nullptr) {
        return std::wstring();
    }
    CResourceRegistry& registry = *CResourceRegistry::Instance();
    for (const Words& entry : kWords) {
        if (registry.GetImage(entry.imageId) == image) {
            return entry.words;
        }
    }
    return std::wstring();
}
