// The words the program's pictures show, for screen readers: a control drawn by a picture alone is named by
// the words of its picture.
#pragma once

#include <string>

class CImage;

// The words of the picture under a registered image id; null for a picture without words in the table.
const wchar_t* PictureWords(int imageId);
// The words of a registered picture, found by its image object; empty when the table has none.
std::wstring WordsOfPicture(const CImage* image);
