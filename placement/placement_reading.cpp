/* placement_reading.cpp - a component's placement transform read as offsets. */
#include <math.h>
#include <stddef.h>

#include "elemtree.h"
#include "messages.h"
#include "placement_reading.h"

const ProElempathItem transform_elem_path[1] = {
    { PRO_ELEM_PATH_ITEM_TYPE_ID, 611 },    /* the placement transform */
};
const ProElempathItem constraints_elem_path[1] = {
    { PRO_ELEM_PATH_ITEM_TYPE_ID, 605 },    /* the constraints */
};

/* Below this cosine of the Y rotation the rotation is read as a quarter turn
 * about Y, all of the rest put into Rz. */
#define COS_Y_THRESHOLD 0.0001

/* Radians to degrees, multiplied first and then divided, as the angles have
 * always been read; the divisor is the ten-decimal value, not full pi. */
static double degrees(double radians)
{
    return radians * 180.0 / 3.1415926536;
}

double clamp_unit(double x)
{
    if (x > 1.0)
        return 1.0;
    if (x < -1.0 || x != x)
        return -1.0;
    return x;
}

/* The angles of the rotation block m = Rx * Ry * Rz (row vectors). */
static void angles_from_transform(const double (*m)[4], PlacementOffsets *offsets)
{
    double c = sqrt(1.0 - m[0][2] * m[0][2]);   /* cos Ry; NaN a hair beyond a quarter turn */

    if (c >= COS_Y_THRESHOLD) {
        offsets->Ry = degrees(acos(c));
        if (-asin(m[0][2]) < 0.0)
            offsets->Ry *= -1.0;
        offsets->Rz = degrees(acos(clamp_unit(m[0][0] / c)));
        if (asin(clamp_unit(m[0][1] / c)) < 0.0)
            offsets->Rz *= -1.0;
        offsets->Rx = degrees(acos(clamp_unit(m[2][2] / c)));
        if (asin(clamp_unit(m[1][2] / c)) < 0.0)
            offsets->Rx *= -1.0;
        message_show_format("(Rx,Ry,Rz)=(%8.5f %8.5f %8.5f)\n",
                            offsets->Rx, offsets->Ry, offsets->Rz);
    } else {
        /* A quarter turn about Y fixes only Rz - Rx (or Rz + Rx): all of it
         * goes into Rz. Entries a hair beyond +-1 are clamped so that Rz
         * stays a number. */
        offsets->Ry = m[0][2] > 0.0 ? 270.0 : 90.0;
        offsets->Rz = degrees(acos(clamp_unit(m[1][1])));
        if (-asin(clamp_unit(m[1][0])) < 0.0)
            offsets->Rz *= -1.0;
        offsets->Rx = 0.0;
    }
}

ProError read_component_placement(const ProModelitem *component, PlacementOffsets *offsets,
                                  int *packaged)
{
    ProFeature feature = *component;
    ProElement tree = NULL;
    ProElement element = NULL;
    ProValue value = NULL;
    ProValueData data;
    PlacementOffsets read;
    int is_packaged;
    ProError status;

    status = ProFeatureElemtreeCreate(&feature, &tree);
    if (status != PRO_TK_NO_ERROR)
        return status;

    status = elemtree_element_get(tree, (ProElempathItem *)transform_elem_path, 1, &element);
    if (status == PRO_TK_NO_ERROR)
        status = ProElementValueGet(element, &value);
    if (status == PRO_TK_NO_ERROR)
        status = ProValueDataGet(value, &data);
    if (status != PRO_TK_NO_ERROR)
        goto done;
    if (data.type != PRO_VALUE_TYPE_TRANSFORM || data.v.t == NULL) {
        message_show("座標の取得に失敗しました.");
        status = PRO_TK_GENERAL_ERROR;
        goto done;
    }

    /* Everything needed afterwards is copied out before the tree goes. */
    angles_from_transform(data.v.t, &read);
    read.X = data.v.t[3][0];
    read.Y = data.v.t[3][1];
    read.Z = data.v.t[3][2];
    message_show_format("( X, Y, Z)=(%8.5f %8.5f %8.5f)\n", read.X, read.Y, read.Z);

    is_packaged = 0;
    if (elemtree_element_get(tree, (ProElempathItem *)constraints_elem_path, 1, &element)
            != PRO_TK_NO_ERROR) {
        is_packaged = 1;
        message_show("選択した構成部品は無拘束のパッケージ状態です.\n");
    }
    *offsets = read;
    *packaged = is_packaged;

done:
    ProElementFree(&tree);
    return status;
}
