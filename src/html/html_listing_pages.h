// The listing pages: one or more a program file, each line anchored by its listing number,
// written from the records of the listing once the plan of the site says where its links lead.
#pragma once

#include <vector>

class ListingSpill;
class PageQueue;

namespace html {

struct Site;

// The pages the plan gives the listing, from the records of `spill`, made side by side.
void WriteListingPages(Site& site, const ListingSpill& spill);
// Passes the blocks of the queues on as they come until the work of each has ended.
void PassOnUntilEnded(const std::vector<PageQueue*>& queues);

}  // namespace html
