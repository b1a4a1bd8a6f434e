#pragma once
// Open_Image: shows the picture of product p_id (table Part_image), or "该商品没有图片！" when it has
// none. A failed query has been reported by the SQL gateway and shows nothing more.
#include <QString>

#include <functional>

class QImage;

void Open_Image(const QString& p_id);

// The picture viewer Open_Image shows the picture in. The back office installs its TF_Image:
//     SetPictureViewer([](const QImage& image) { TF_Image dialog; dialog.SetPicture(image); ShowModal(dialog); });
// Until one is installed a plain modal viewer "浏览图片" shows it.
void SetPictureViewer(std::function<void(const QImage&)> viewer);
