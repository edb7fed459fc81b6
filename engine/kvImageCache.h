#pragma once
// The one store of pictures, fonts and hit masks by name. Only construction is needed by
// the engine core; the image cache extends this class.

class kvImageCache {
public:
    kvImageCache();
    ~kvImageCache();
};
